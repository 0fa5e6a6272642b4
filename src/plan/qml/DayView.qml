import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Plan
import "TaskPill.js" as TaskPill

// The body of the plan tab in day mode: the filter (while paired), the own tasks of the day as one
// list of a reorderable undone part over the done part (a tick moves its row across), the
// partner's tasks, or the empty card. Everything shown comes from DayViewController; rows act on
// the store through their ids.
Column {
    id: dayView

    required property string dayKey
    property int filter: PlanFilter.All
    property var sync: null
    // The user's reactions and notes on the partner's tasks.
    property PartnerComments partnerComments: CommentSource

    readonly property alias controller: day

    signal filterChangeRequested(int filter)
    signal editRequested(string taskId)

    objectName: "dayView"
    spacing: 0

    DayViewController {
        id: day
        store: Services.store
        sync: dayView.sync
        dayKey: dayView.dayKey
        filter: dayView.filter
    }

    function _pillActions(index) {
        const shown = ownList.itemAt(index);
        if (!shown)
            return [];
        return TaskPill.actions(day.pillActions(index), TaskRows.keyFor("day", dayView.dayKey, shown.taskId),
                                key => TaskRows.find(key), Theme);
    }

    // The filter: whose tasks are shown.
    Item {
        visible: day.paired
        width: parent.width
        height: visible ? filterButton.height + 10 : 0

        PlanFilterButton {
            id: filterButton
            filter: dayView.filter
            label: day.filterLabel
            partnerName: day.partnerName
            onFilterChangeRequested: filter => dayView.filterChangeRequested(filter)
        }
    }

    // The own tasks.
    Column {
        id: ownSection
        objectName: "ownSection"
        visible: day.ownSectionShown
        width: parent.width
        spacing: Theme.spacingXs

        Item {
            width: parent.width
            height: 40

            PlainText {
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing2xs
                anchors.verticalCenter: parent.verticalCenter
                text: "我的"
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "reorderSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                enabled: day.reorderEnabled
                ToolTip.text: day.reorderMode ? "完成排序" : "调整顺序"
                ToolTip.visible: hovered
                contentItem: MaterialIcon {
                    name: day.reorderMode ? "check" : "swap_vert"
                    size: 20
                    color: day.reorderMode ? Theme.primary : Theme.onSurfaceVariant
                    opacity: parent.enabled ? 1 : 0.38
                }
                onClicked: day.toggleReorderMode()
                FocusRing {}
            }
        }

        Rectangle {
            width: parent.width
            height: ownList.height
            radius: 16
            color: Theme.cardColor
            clip: false

            MagnetReorder {
                id: ownList
                objectName: "ownList"
                width: parent.width
                model: day.ownTasks
                movableCount: day.undoneCount
                actionsFor: index => dayView._pillActions(index)
                onReorder: (from, to) => day.reorder(from, to)
                delegate: Item {
                    id: ownSlot
                    required property string taskId
                    required property string title
                    required property bool done
                    required property bool starred
                    required property bool repeats
                    required property string timeLabel
                    required property int index
                    width: ownList.width
                    height: ownRow.height

                    TaskRow {
                        id: ownRow
                        width: parent.width
                        taskId: ownSlot.taskId
                        title: ownSlot.title
                        done: ownSlot.done
                        starred: ownSlot.starred
                        repeats: ownSlot.repeats
                        timeLabel: ownSlot.timeLabel
                        index: ownSlot.index
                        dayKey: dayView.dayKey
                        section: "day"
                        doneRow: ownSlot.done
                        longPressInterval: ownList.longPressInterval
                        arrowsShown: day.reorderMode && !ownSlot.done
                        upAllowed: index > 0
                        // Read only while the arrows show, so that a tick does not touch every row.
                        downAllowed: arrowsShown && index < day.undoneCount - 1
                        onEditRequested: dayView.editRequested(taskId)
                        onPillRequested: ownList.showPillOf(index)
                        onMoveRequested: step => day.move(taskId, step)
                    }
                }
            }
        }
    }

    Item {
        width: 1
        height: ownSection.visible && partnerSection.visible ? 12 : 0
    }

    // The partner's tasks: shown, never ticked, edited or reordered here.
    Column {
        id: partnerSection
        objectName: "partnerSection"
        visible: day.partnerSectionShown
        width: parent.width
        spacing: Theme.spacingXs

        PlainText {
            leftPadding: Theme.spacing2xs
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: "TA 的"
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
            font.weight: Font.DemiBold
        }

        Rectangle {
            width: parent.width
            height: partnerColumn.height
            radius: 16
            color: Theme.cardColor

            Column {
                id: partnerColumn
                width: parent.width

                Repeater {
                    model: day.partnerTasks
                    delegate: Item {
                        id: partnerSlot
                        required property string taskId
                        required property var record
                        required property int index
                        objectName: "partner-day-" + taskId
                        width: partnerColumn.width
                        height: partnerRow.height

                        Rectangle {
                            visible: partnerSlot.index > 0
                            x: 64
                            width: parent.width - 64
                            height: 1
                            color: Theme.outlineVariant
                        }
                        PartnerTaskRow {
                            id: partnerRow
                            objectName: "partnerRow"
                            width: parent.width
                            task: partnerSlot.record
                            day: dayView.dayKey
                            comments: dayView.partnerComments
                            onTapped: PartnerSheets.showPartnerTaskSheet(dayView, {
                                comments: dayView.partnerComments, task: partnerSlot.record, day: dayView.dayKey})
                        }
                    }
                }
            }
        }
    }

    // Nothing to show for the day.
    Rectangle {
        objectName: "dayEmpty"
        visible: day.emptyShown
        width: parent.width
        height: visible ? 190 : 0
        radius: 16
        color: Theme.cardColor

        EmptyState {
            anchors.fill: parent
            icon: "event_available"
            title: day.emptyTitle
            subtitle: day.emptySubtitle
        }
    }
}
