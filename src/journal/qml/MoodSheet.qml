import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// The twelve moods in a grid of four columns. The tile of the entry's mood is marked; a tap takes
// that mood (or clears it when it is the marked one) and closes the sheet.
AppSheet {
    id: sheet

    required property EntryMood entryMood

    scrollControlled: true
    implicitWidth: 520

    contentItem: Flickable {
        id: scroller
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 16

            PlainText {
                objectName: "moodSheetTitle"
                Layout.fillWidth: true
                Layout.topMargin: sheet.bottomSheet ? 4 : 24
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: sheet.entryMood.sheetTitle
                color: Theme.onSurface
                font.pixelSize: 20
                font.bold: true
            }

            GridLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 24
                columns: 4
                rowSpacing: 8
                columnSpacing: 8

                Repeater {
                    model: Moods.moods
                    delegate: AbstractButton {
                        id: tile
                        required property var modelData
                        readonly property bool marked: sheet.entryMood.mood === modelData.name

                        objectName: "moodTile_" + modelData.name
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 76
                        Accessible.name: modelData.label
                        Accessible.checked: marked

                        contentItem: ColumnLayout {
                            spacing: 6
                            MaterialIcon {
                                Layout.alignment: Qt.AlignHCenter
                                name: tile.modelData.icon
                                size: 26
                                color: tile.marked ? Theme.primary : tile.modelData.color
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: tile.modelData.label
                                color: tile.marked ? Theme.primary : Theme.onSurface
                                font.pixelSize: 12
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        background: Rectangle {
                            radius: 16
                            color: tile.marked ? Theme.primaryContainer : Theme.surfaceContainer
                            border.width: tile.marked || tile.visualFocus ? 2 : 0
                            border.color: Theme.primary
                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                color: Theme.onSurface
                                opacity: tile.pressed ? 0.12 : tile.hovered ? 0.08 : 0
                            }
                        }
                        onClicked: {
                            sheet.entryMood.tap(modelData.name)
                            sheet.done(true)
                        }
                    }
                }
            }
        }
    }
}
