import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The three share modes of a list; closes with the chosen one's number.
AppSheet {
    id: sheet

    required property var modes
    required property int currentMode

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 32

    contentItem: Item {
        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: parent.width - 32
            spacing: Theme.spacing2xs

            PlainText {
                Layout.bottomMargin: Theme.spacingS
                Layout.leftMargin: Theme.spacingS
                text: "同步给 TA"
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
                color: Theme.onSurface
            }
            Repeater {
                model: sheet.modes
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    readonly property bool current: modelData.mode === sheet.currentMode
                    objectName: "shareMode" + modelData.mode
                    Layout.fillWidth: true
                    onClicked: sheet.done(modelData.mode)
                    contentItem: RowLayout {
                        spacing: Theme.spacingXl
                        MaterialIcon {
                            name: entry.modelData.icon
                            size: 20
                            color: entry.current ? Theme.primary : Theme.onSurfaceVariant
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing3xs
                            // The texts take the free width, so the titles stand in one column
                            // however long each is.
                            PlainText {
                                objectName: "shareModeTitle"
                                Layout.fillWidth: true
                                text: entry.modelData.title
                                font.pixelSize: Theme.fontBody
                                color: Theme.onSurface
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: entry.modelData.subtitle
                                font.pixelSize: Theme.fontLabel
                                color: Theme.onSurfaceVariant
                            }
                        }
                        MaterialIcon {
                            visible: entry.current
                            name: "check"
                            size: 20
                            color: Theme.primary
                        }
                    }
                }
            }
        }
    }
}
