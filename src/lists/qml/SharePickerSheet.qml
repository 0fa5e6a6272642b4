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
            spacing: 4

            PlainText {
                Layout.bottomMargin: 8
                Layout.leftMargin: 8
                text: "同步给 TA"
                font.pixelSize: 18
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
                        spacing: 14
                        MaterialIcon {
                            name: entry.modelData.icon
                            size: 20
                            color: entry.current ? Theme.primary : Theme.onSurfaceVariant
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText {
                                text: entry.modelData.title
                                font.pixelSize: 14
                                color: Theme.onSurface
                            }
                            PlainText {
                                text: entry.modelData.subtitle
                                font.pixelSize: 11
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
