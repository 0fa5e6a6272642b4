import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// One task of the history: a check when done, a cross when not. A done task that was not copied
// from this entry yet slides left to reveal "添加到今天"; Space or Enter adds it as the slide does.
SwipeActionRow {
    id: tile

    required property var task
    required property HistoryPageController history
    readonly property bool offersCopy: task.done && !task.added

    function addToToday() {
        close()
        history.addToToday(task.entryKey, task.taskId)
    }

    objectName: "historyTile-" + task.taskId
    group: "history"
    endExtent: 0.28
    enabled: offersCopy
    implicitHeight: 48

    // A row that offers the copy takes the focus, only from the keyboard, so its ring shows
    // whenever it has it.
    readonly property bool visualFocus: activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: task.title
    Keys.onSpacePressed: addToToday()
    Keys.onReturnPressed: addToToday()
    Keys.onEnterPressed: addToToday()
    // Among the row's content, which slides.
    FocusRing { control: tile; z: 2 }

    endActions: M3SlideAction {
        objectName: "addToToday"
        icon: "today"
        label: "添加到今天"
        background: Theme.primaryContainer
        foreground: Theme.onPrimaryContainer
        onTap: tile.addToToday()
    }

    Rectangle {
        width: parent.width
        height: tile.height
        color: Theme.cardColor

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacing2xl + tile.hiddenAtStart
            anchors.rightMargin: Theme.spacing2xl
            spacing: Theme.spacingL
            MaterialIcon {
                name: tile.task.done ? "check" : "close"
                size: 20
                color: tile.task.done ? Theme.primary : Theme.onSurfaceVariant
            }
            PlainText {
                objectName: "historyTileText"
                Layout.fillWidth: true
                text: (tile.task.timeLabel !== "" ? tile.task.timeLabel + "  " : "") + tile.task.title
                // Titles come from every device of the account.
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontBody
                font.strikeout: tile.task.done
                color: tile.task.done ? Theme.onSurfaceVariant : Theme.onSurface
            }
        }
    }
}
