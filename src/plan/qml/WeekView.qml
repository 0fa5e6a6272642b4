import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Plan
import "TaskPill.js" as TaskPill

// The body of the plan tab in week mode: the week's undated tasks ("本周计划") and one section per
// day of the week with tasks, beside a rail that marks those days with dots and scrolls to them.
// Everything shown comes from WeekViewController; rows act on the store through their ids.
Item {
    id: weekView

    // Any day of the shown week.
    required property string weekStartKey
    property int filter: PlanFilter.All
    property var sync: null
    property PartnerComments partnerComments: CommentSource

    readonly property alias controller: week
    readonly property alias list: list

    signal filterChangeRequested(int filter)
    signal editRequested(string taskId)

    objectName: "weekView"

    // The height a row not made yet holds for itself: that of the tallest row made. It only
    // grows, so a row's first, unlaid-out height does not bring more rows near the screen.
    property real _rowHeight: 56

    // Scrolls the day section of weekday 0 (Monday) to 6 into view, 2% from the top; a day
    // without a section is not a place to go.
    function jumpToDay(weekday) {
        const section = daySections.itemAt(weekday);
        if (!section || !section.visible)
            return;
        const target = column.y + section.y - list.height * 0.02;
        scroll.to = Math.max(0, Math.min(target, list.contentHeight - list.height));
        scroll.restart();
    }

    function _weekPillActions(index) {
        const shown = weekList.itemAt(index);
        if (!shown)
            return [];
        return TaskPill.actions(week.weekPillActions(index),
                                TaskRows.keyFor("week", week.weekStartKey, shown.taskId),
                                key => TaskRows.find(key), Theme);
    }

    WeekViewController {
        id: week
        store: Services.store
        sync: weekView.sync
        weekStartKey: weekView.weekStartKey
        filter: weekView.filter
    }

    Flickable {
        id: list
        objectName: "weekList"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: rail.visible ? rail.left : parent.right
        anchors.rightMargin: rail.visible ? Theme.spacingS : 0
        contentWidth: width
        contentHeight: column.y + column.height + 96
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onMovementStarted: SwipeRowScope.closeAll()
        ScrollBar.vertical: AppScrollBar { id: weekBar; objectName: "weekScrollBar" }
        // Tab walks the rows into view, which makes the ones below them.
        KeepFocusInView { flickable: list }

        NumberAnimation {
            id: scroll
            target: list
            property: "contentY"
            duration: 320
            easing.type: Easing.Bezier
            easing.bezierCurve: Motion.emphasizedDecelerate
        }

        Column {
            id: column
            // Clear of the scroll bar, which stands over the list's right edge.
            width: list.width - weekBar.width

            // The filter: whose tasks are shown.
            Item {
                visible: week.paired
                width: parent.width
                height: visible ? filterButton.height + 10 : 0
                PlanFilterButton {
                    id: filterButton
                    filter: weekView.filter
                    label: week.filterLabel
                    partnerName: week.partnerName
                    onFilterChangeRequested: filter => weekView.filterChangeRequested(filter)
                }
            }

            // The week's undated tasks.
            Column {
                id: weekSection
                objectName: "weekSection"
                visible: week.weekSectionShown
                width: parent.width
                spacing: Theme.spacingXs
                bottomPadding: Theme.spacing2xl

                Item {
                    width: parent.width
                    height: 40
                    PlainText {
                        id: weekTitle
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.spacing2xs
                        objectName: "weekTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: week.weekTitle
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        anchors.right: weekReorder.left
                        anchors.left: weekTitle.right
                        anchors.leftMargin: Theme.spacingS
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        text: "不设日期的计划都在这里完成"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                    }
                    ToolButton {
                        id: weekReorder
                        objectName: "weekReorderSwitch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 40
                        implicitHeight: 40
                        enabled: week.reorderEnabled
                        ToolTip.text: week.reorderMode ? "完成排序" : "调整顺序"
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon {
                            name: week.reorderMode ? "check" : "swap_vert"
                            size: 20
                            color: week.reorderMode ? Theme.primary : Theme.onSurfaceVariant
                            opacity: parent.enabled ? 1 : 0.38
                        }
                        onClicked: week.toggleReorderMode()
                    }
                }

                PlainText {
                    objectName: "weekEmptyHint"
                    visible: week.weekTasks.count === 0
                    leftPadding: Theme.spacing2xs
                    text: "  不设日期的计划会显示在这里"
                    color: Theme.outline
                    font.pixelSize: Theme.fontCaption
                }

                // The undone tasks reorder; a ticked one moves below them with its row.
                Rectangle {
                    visible: week.weekTasks.count > 0
                    width: parent.width
                    height: weekList.height
                    radius: 16
                    color: Theme.cardColor

                    MagnetReorder {
                        id: weekList
                        objectName: "weekTaskList"
                        width: parent.width
                        model: week.weekTasks
                        movableCount: week.weekUndoneCount
                        actionsFor: index => weekView._weekPillActions(index)
                        onReorder: (from, to) => week.reorderWeek(from, to)
                        delegate: WeekTaskSlot {
                            width: weekList.width
                            section: "week"
                            dayKey: week.weekStartKey
                            longPressInterval: weekList.longPressInterval
                            arrowsShown: week.reorderMode && !done
                            lastIndex: week.weekUndoneCount - 1
                            onEditRequested: taskId => weekView.editRequested(taskId)
                            onMoveRequested: (taskId, step) => week.moveWeek(taskId, step)
                            onPillRequested: weekList.showPillOf(index)
                        }
                    }
                }
            }

            // One section per day with tasks.
            Repeater {
                id: daySections
                model: week.days
                delegate: Column {
                    id: daySection
                    required property int weekday
                    required property string dayKey
                    required property string title
                    required property bool hasTasks
                    required property int doneCount
                    required property int totalCount
                    required property var ownTasks
                    required property int undoneCount
                    required property var partnerTasks

                    objectName: "daySection" + weekday
                    visible: hasTasks
                    width: column.width
                    spacing: Theme.spacingXs
                    bottomPadding: Theme.spacingM

                    Item {
                        width: parent.width
                        height: 32
                        PlainText {
                            objectName: "daySectionTitle"
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacing2xs
                            anchors.verticalCenter: parent.verticalCenter
                            text: daySection.title
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                            font.weight: Font.DemiBold
                        }
                        PlainText {
                            objectName: "daySectionCount"
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.spacing2xs
                            anchors.verticalCenter: parent.verticalCenter
                            text: daySection.doneCount + "/" + daySection.totalCount
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontLabel
                        }
                    }

                    Rectangle {
                        width: parent.width
                        height: dayCard.height
                        radius: 16
                        color: Theme.cardColor

                        Column {
                            id: dayCard
                            width: parent.width

                            // The undone tasks reorder; a ticked one moves below them with its row.
                            MagnetReorder {
                                id: dayOwnList
                                width: parent.width
                                model: daySection.ownTasks
                                movableCount: daySection.undoneCount
                                actionsFor: index => {
                                    const shown = index < daySection.undoneCount ? dayOwnList.itemAt(index) : null;
                                    return shown ? TaskPill.actions(["edit", "burn"],
                                        TaskRows.keyFor("section", daySection.dayKey, shown.taskId),
                                        key => TaskRows.find(key), Theme) : [];
                                }
                                onReorder: (from, to) => week.reorderDay(daySection.dayKey, from, to)
                                delegate: WeekTaskSlot {
                                    width: dayOwnList.width
                                    section: "section"
                                    dayKey: daySection.dayKey
                                    longPressInterval: dayOwnList.longPressInterval
                                    onEditRequested: taskId => weekView.editRequested(taskId)
                                    onPillRequested: dayOwnList.showPillOf(index)
                                }
                            }
                            Repeater {
                                model: daySection.partnerTasks
                                delegate: Item {
                                    id: partnerSlot
                                    required property string taskId
                                    required property var record
                                    required property int index
                                    objectName: "partner-week-" + taskId
                                    width: dayCard.width
                                    height: partnerRow.height

                                    Rectangle {
                                        visible: partnerSlot.index > 0 || dayOwnList.count > 0
                                        x: 64
                                        width: parent.width - 64
                                        height: 1
                                        color: Theme.outlineVariant
                                    }
                                    PartnerTaskRow {
                                        id: partnerRow
                                        width: parent.width
                                        task: partnerSlot.record
                                        day: daySection.dayKey
                                        comments: weekView.partnerComments
                                        onTapped: PartnerSheets.showPartnerTaskSheet(weekView, {
                                            comments: weekView.partnerComments, task: partnerSlot.record,
                                            day: daySection.dayKey})
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The days with tasks, each as its number over its dots; a tap scrolls to the day.
    Rectangle {
        id: rail
        objectName: "weekRail"
        visible: week.railShown
        anchors.right: parent.right
        anchors.top: parent.top
        width: 56
        height: Math.min(parent.height, railColumn.height + 16)
        radius: 16
        color: Theme.surfaceContainerLow
        border.color: Theme.outlineVariant

        Flickable {
            anchors.fill: parent
            anchors.margins: Theme.spacingS
            contentHeight: railColumn.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: AppScrollBar {}

            Column {
                id: railColumn
                width: parent.width
                spacing: Theme.spacingM

                Repeater {
                    model: week.days
                    delegate: Column {
                        id: railEntry
                        required property int weekday
                        required property int dayNumber
                        required property bool isToday
                        required property bool hasTasks
                        required property var dots
                        required property int doneCount
                        required property int totalCount

                        objectName: "railEntry" + weekday
                        visible: hasTasks
                        width: railColumn.width
                        spacing: 3

                        PlainText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: railEntry.dayNumber
                            font.pixelSize: Theme.fontMicro
                            font.bold: railEntry.isToday
                            color: railEntry.isToday ? Theme.primary : Theme.onSurfaceVariant
                        }
                        DotMatrix {
                            anchors.horizontalCenter: parent.horizontalCenter
                            dots: railEntry.dots
                            doneCount: railEntry.doneCount
                            totalCount: railEntry.totalCount
                        }
                        TapHandler {
                            onTapped: weekView.jumpToDay(railEntry.weekday)
                        }
                    }
                }
            }
        }
    }

    // A row of a week card: the task row under a divider, made when it comes near the screen.
    component WeekTaskSlot: NearScreenLoader {
        id: slot
        required property string taskId
        required property string title
        required property bool done
        required property bool starred
        required property bool repeats
        required property string timeLabel
        property string section
        property string dayKey
        property bool arrowsShown: false
        property int lastIndex: 0
        property int longPressInterval: Qt.styleHints.mousePressAndHoldInterval // qmllint disable type

        signal editRequested(string taskId)
        signal moveRequested(string taskId, int step)
        signal pillRequested()

        view: list
        placeholderHeight: weekView._rowHeight
        sourceComponent: Component {
            TaskRow {
                width: slot.width
                taskId: slot.taskId
                title: slot.title
                done: slot.done
                starred: slot.starred
                repeats: slot.repeats
                timeLabel: slot.timeLabel
                index: slot.index
                dayKey: slot.dayKey
                section: slot.section
                doneRow: slot.done
                longPressInterval: slot.longPressInterval
                arrowsShown: slot.arrowsShown
                upAllowed: slot.index > 0
                downAllowed: slot.index < slot.lastIndex
                onEditRequested: slot.editRequested(slot.taskId)
                onMoveRequested: step => slot.moveRequested(slot.taskId, step)
                onPillRequested: slot.pillRequested()
                onHeightChanged: weekView._rowHeight = Math.max(weekView._rowHeight, height)
            }
        }
    }

    // A day's tasks in the rail: a bar for none, a dot each up to eight, else a progress bar.
    component DotMatrix: Item {
        id: matrix
        property var dots: []
        property int doneCount: 0
        property int totalCount: 0

        // Dots that do not fit the rail's width go on to the next line.
        width: dots.length > 0 ? Math.min(dots.length * 8 - 3, 40) : 40
        height: totalCount === 0 ? 4 : dots.length > 0 ? dotRow.height : 5

        Rectangle {
            visible: matrix.totalCount === 0
            anchors.fill: parent
            radius: 2
            color: Theme.surfaceContainerHighest
        }
        Flow {
            id: dotRow
            objectName: "dots"
            visible: matrix.dots.length > 0
            width: matrix.width
            spacing: 3
            // By count, not by the list: a new list of the same length keeps the dots, so a
            // tick plays the colour change instead of making the dots anew.
            Repeater {
                model: matrix.dots.length
                delegate: Rectangle {
                    required property int index
                    objectName: "dot" + index
                    width: 5
                    height: 5
                    radius: 2.5
                    color: matrix.dots[index] ? Theme.primary : Theme.surfaceContainerHighest
                    Behavior on color {
                        ColorAnimation {
                            duration: 350
                            easing.type: Easing.Bezier
                            easing.bezierCurve: Motion.emphasizedDecelerate
                        }
                    }
                }
            }
        }
        M3EWavyProgress {
            objectName: "dotsProgress"
            visible: matrix.totalCount > 0 && matrix.dots.length === 0
            anchors.fill: parent
            value: matrix.totalCount > 0 ? matrix.doneCount / matrix.totalCount : 0
        }
    }
}
