import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// Chooses a milestone's repeat rule; a tap on an entry closes the sheet with its key.
AppSheet {
    id: sheet

    implicitWidth: 420

    RepeatPicker { id: repeatPicker }

    contentItem: ColumnLayout {
        spacing: 0

        Item { Layout.preferredHeight: sheet.bottomSheet ? 4 : 16 }
        Repeater {
            model: repeatPicker.entries
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                objectName: "repeat_" + modelData.key
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                contentItem: RowLayout {
                    spacing: Theme.spacing2xl
                    MaterialIcon { name: entry.modelData.icon; size: 22 }
                    PlainText {
                        Layout.fillWidth: true
                        text: entry.modelData.label
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBodyLarge
                    }
                }
                onClicked: sheet.done(modelData.key)
            }
        }
        Item { Layout.preferredHeight: 16 }
    }
}
