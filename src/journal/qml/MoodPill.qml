import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// The open entry's mood in the editor row; a tap opens the mood sheet.
AbstractButton {
    id: pill

    required property EntryMood entryMood

    readonly property color tone: entryMood.color

    objectName: "moodPill"
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    Accessible.name: entryMood.pillLabel

    contentItem: Row {
        id: row
        spacing: Theme.spacingXs
        leftPadding: Theme.spacingL
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.entryMood.icon
            size: 16
            color: pill.entryMood.hasMood ? pill.tone : Theme.onSurfaceVariant
        }
        PlainText {
            objectName: "moodPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.entryMood.pillLabel
            color: Theme.onSurface
            font.pixelSize: Theme.fontBodySmall
        }
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "keyboard_arrow_down"
            size: 16
        }
    }
    background: Rectangle {
        radius: height / 2
        color: pill.entryMood.hasMood ? Qt.rgba(pill.tone.r, pill.tone.g, pill.tone.b, 0.14) : Theme.surfaceContainer
        border.width: pill.visualFocus ? 2 : 1
        border.color: pill.visualFocus ? Theme.primary
                                       : pill.entryMood.hasMood ? Qt.rgba(pill.tone.r, pill.tone.g, pill.tone.b, 0.4)
                                                                : Theme.outlineVariant
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }
    onClicked: moodSheet.open()

    MoodSheet {
        id: moodSheet
        objectName: "moodSheet"
        entryMood: pill.entryMood
    }
}
