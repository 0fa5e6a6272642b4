import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// The plan tab: the app bar with the week's progress (and in week mode the week's navigation), the
// switch between the day and the week, the body of the chosen mode, and the buttons that find old
// tasks and add a task to the shown day.
Item {
    id: page

    // The couple state; without it the page shows only own tasks.
    property var sync: Services.sync
    readonly property alias controller: plan
    readonly property Item dayView: dayViews.count > 0 ? dayViews.itemAt(0) : null
    readonly property Item weekView: weekLoader.item as Item
    property bool _dayShown: false

    // Opens the task edit sheet: for a task (its id), or empty with a default date.
    signal taskEditRequested(string taskId, string defaultDate)

    objectName: "planPage"

    PlanPageController {
        id: plan
        store: Services.store
        sync: page.sync
    }

    // A sideways fling over the page's header switches between the day and the week. It stays off
    // the body, whose rows take sideways drags for their swipe panes and taps for themselves.
    component HeaderFling: DragHandler {
        // The pointer's sideways speed at its last move, which Qt measures from the events' own
        // stamps: a busy machine may deliver them late, but stamped when they happened. A pointer
        // that stood still for longer than standStillMs before it let go did not fling.
        property real lastSpeed: 0
        readonly property int standStillMs: 100

        target: null
        yAxis.enabled: false
        onCentroidChanged: {
            if (active)
                lastSpeed = centroid.velocity.x
        }
        // The release ends the grab; the point it hands over is the release, stamped.
        onGrabChanged: (transition, point) => {
            if (transition !== PointerDevice.UngrabExclusive)
                return
            plan.flingEnded(point.timestamp - point.lastTimestamp <= standStillMs ? lastSpeed : 0)
            lastSpeed = 0
        }
    }

    Rectangle {
        id: appBar
        objectName: "planAppBar"
        width: parent.width
        height: 64
        color: Theme.appBarBackground

        HeaderFling { objectName: "appBarFling" }
        // The week's count, which every tick changes, stays in sight of the tick's toast.
        Component.onCompleted: TopToast.keepFree(appBar)

        PlainText {
            id: pageTitle
            objectName: "pageTitle"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            text: "计划"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleLarge
            font.bold: true
        }

        // The free room between the title and the counts, where a toast covers nothing.
        Item {
            id: toastRoom
            anchors.left: pageTitle.right
            anchors.right: weekCounts.left
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingL
            height: parent.height
            Component.onCompleted: TopToast.offerPlace(toastRoom)
        }

        // The current week's progress, whatever day is shown.
        Row {
            id: weekCounts
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingS

            PlainText {
                objectName: "weekProgress"
                anchors.verticalCenter: parent.verticalCenter
                text: "本周 " + plan.weekDone + "/" + plan.weekTotal
                font.pixelSize: Theme.fontCaption
                font.weight: Font.DemiBold
                color: plan.weekTotal > 0 && plan.weekDone === plan.weekTotal ? Theme.primary : Theme.onSurfaceVariant
            }
            M3EWavyProgress {
                anchors.verticalCenter: parent.verticalCenter
                width: 92
                height: 6
                value: plan.weekTotal > 0 ? plan.weekDone / plan.weekTotal : 0
            }
            // Before the steps, which keep their places at the row's end: the way back comes in
            // beside them, never under the pointer that just stepped.
            Button {
                objectName: "backToThisWeek"
                visible: plan.mode === PlanViewMode.Week && !plan.isCurrentWeek
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: "回本周"
                onClicked: plan.showToday()
            }
            ToolButton {
                objectName: "previousWeek"
                visible: plan.mode === PlanViewMode.Week
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "上一周"
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "chevron_left" }
                onClicked: plan.shiftWeek(-1)
                FocusRing {}
            }
            ToolButton {
                objectName: "nextWeek"
                visible: plan.mode === PlanViewMode.Week
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "下一周"
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "chevron_right" }
                onClicked: plan.shiftWeek(1)
                FocusRing {}
            }
        }
    }

    // Day or week; the shown day stays, so the week opens on the week that holds it.
    ResponsiveContent {
        id: modeBar
        anchors.top: appBar.bottom
        width: parent.width
        height: 52
        maxWidth: 820
        // A toast too long for the bar's free room stands below the switch, which stays in reach.
        Component.onCompleted: TopToast.keepFree(modeBar)

        Item {
            HeaderFling { objectName: "modeBarFling" }

            // One outlined track with the chosen mode filled inside it.
            Rectangle {
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing2xl
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: modeSwitch.implicitWidth + 6
                implicitHeight: modeSwitch.implicitHeight + 6
                radius: height / 2
                color: "transparent"
                border.color: Theme.outline

                Row {
                    id: modeSwitch
                    objectName: "modeSwitch"
                    anchors.centerIn: parent
                    spacing: 0

                    Repeater {
                        model: [
                            {mode: PlanViewMode.Day, icon: "today", label: "日计划"},
                            {mode: PlanViewMode.Week, icon: "date_range", label: "周视图"}
                        ]
                        delegate: AbstractButton {
                            id: segment
                            required property var modelData
                            required property int index
                            readonly property bool selected: plan.mode === modelData.mode
                            objectName: "mode" + modelData.mode
                            horizontalPadding: Theme.spacingXl
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: 30
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: modelData.label
                            onClicked: plan.mode = modelData.mode
                            background: Rectangle {
                                radius: height / 2
                                color: segment.selected ? Theme.secondaryContainer : "transparent"
                                border.width: segment.visualFocus ? 2 : 0
                                border.color: Theme.primary
                            }
                            contentItem: Row {
                                spacing: Theme.spacingXs
                                MaterialIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: segment.selected ? "check" : segment.modelData.icon
                                    size: 18
                                    color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
                                }
                                PlainText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: segment.modelData.label
                                    color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
                                    font.pixelSize: Theme.fontBodySmall
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: bodies
        anchors.top: modeBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Flickable {
        id: body
        objectName: "planBody"
        readonly property bool shown: plan.mode === PlanViewMode.Day
        parent: bodies
        anchors.fill: parent
        anchors.topMargin: shown ? 0 : height * 0.02
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutCubic } }
        Behavior on anchors.topMargin { NumberAnimation { duration: 350; easing.type: Easing.InOutCubic } }
        contentWidth: width
        contentHeight: content.implicitHeight + 96
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // A row's open swipe pane does not scroll away with its list.
        onMovementStarted: SwipeRowScope.closeAll()
        ScrollBar.vertical: AppScrollBar {}

        ResponsiveContent {
            id: content
            width: body.width
            maxWidth: 820

            Column {
                padding: Theme.spacing2xl
                topPadding: Theme.spacing2xs
                spacing: Theme.spacingS

                // The day: back, the date, forward, and the way back to today.
                Item {
                    objectName: "dateNavRow"
                    width: parent.width - 32
                    height: 48

                    ToolButton {
                        id: previousDay
                        objectName: "previousDay"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.text: "前一天"
                        ToolTip.visible: hovered
                        Accessible.name: ToolTip.text
                        contentItem: MaterialIcon { name: "chevron_left" }
                        onClicked: plan.shiftDay(-1)
                        FocusRing {}
                    }
                    // Centred on the row whatever buttons the right side shows, so that it
                    // stays in place when "回今天" comes and goes.
                    PlainText {
                        objectName: "dayTitle"
                        readonly property real sideWidth: Math.max(previousDay.width,
                                                                   parent.width - (backToToday.visible ? backToToday.x : nextDay.x))
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 2 * sideWidth
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: plan.dayTitle
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Font.DemiBold
                        TapHandler {
                            onTapped: datePicker.openAt(plan.datePickerFirst(), plan.datePickerLast(),
                                                        plan.datePickerInitial())
                        }
                    }
                    ToolButton {
                        id: nextDay
                        objectName: "nextDay"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.text: "后一天"
                        ToolTip.visible: hovered
                        Accessible.name: ToolTip.text
                        contentItem: MaterialIcon { name: "chevron_right" }
                        onClicked: plan.shiftDay(1)
                        FocusRing {}
                    }
                    // Beside the step forward, which keeps its place: the way back never comes
                    // in under the pointer that just stepped.
                    Button {
                        id: backToToday
                        objectName: "backToToday"
                        anchors.right: nextDay.left
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !plan.showingToday
                        flat: true
                        text: "回今天"
                        onClicked: plan.showToday()
                    }
                }

                // One day view per shown day: a new day fades in.
                Repeater {
                    id: dayViews
                    model: [plan.dayKey]
                    delegate: DayView {
                        required property string modelData
                        width: parent.width - 32
                        dayKey: modelData
                        filter: plan.effectiveFilter
                        sync: page.sync
                        onFilterChangeRequested: filter => plan.filter = filter
                        onEditRequested: taskId => page.taskEditRequested(taskId, "")
                        // The first day shows at once; a day moved to fades in.
                        Component.onCompleted: {
                            if (page._dayShown)
                                fadeIn.start();
                            page._dayShown = true;
                        }
                        NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 200 }
                    }
                }
            }
        }
    }

    ResponsiveContent {
        id: weekBody
        objectName: "weekBody"
        readonly property bool shown: plan.mode === PlanViewMode.Week
        parent: bodies
        width: parent.width
        height: parent.height
        y: shown ? 0 : height * 0.02
        maxWidth: 820
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutCubic } }
        Behavior on y { NumberAnimation { duration: 350; easing.type: Easing.InOutCubic } }

        Item {
            // Made while the week is shown or fading out, so that the day's rows are the only ones.
            Loader {
                id: weekLoader
                anchors.fill: parent
                anchors.leftMargin: Theme.spacing2xl
                anchors.rightMargin: Theme.spacing2xl
                anchors.topMargin: Theme.spacing2xs
                active: weekBody.shown || weekBody.visible
                sourceComponent: WeekView {
                    weekStartKey: plan.weekStartKey
                    filter: plan.effectiveFilter
                    sync: page.sync
                    onFilterChangeRequested: filter => plan.filter = filter
                    onEditRequested: taskId => page.taskEditRequested(taskId, "")
                }
            }
        }
    }

    Column {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacing2xl
        spacing: Theme.spacingL

        FloatingButton {
            objectName: "findOldTasks"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            radius: 14
            color: Theme.secondaryContainer
            ToolTip.text: "找回旧计划"
            ToolTip.visible: hovered
            contentItem: MaterialIcon { name: "history"; size: 22; color: Theme.onSecondaryContainer }
            onClicked: Sheets.openPopup(page, Qt.resolvedUrl("FindOldTaskSheet.qml"), {})
            FocusRing {}
        }
        AddButton {
            objectName: "addTask"
            Accessible.name: "新建计划"
            onClicked: page.taskEditRequested("", plan.dayKey)
        }
    }

    TaskDateDialog {
        id: datePicker
        objectName: "datePicker"
        onFinished: result => {
            if (typeof result === "string")
                plan.showDay(result)
        }
    }

    // The one sheet of the page that adds and edits tasks; each opening starts afresh.
    TaskEditSheet { id: taskSheet; objectName: "taskEditSheet" }
    onTaskEditRequested: (taskId, defaultDate) => taskSheet.openFor(taskId, defaultDate)
}
