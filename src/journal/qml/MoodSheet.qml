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
            spacing: Theme.spacing2xl

            PlainText {
                objectName: "moodSheetTitle"
                Layout.fillWidth: true
                Layout.topMargin: sheet.bottomSheet ? Theme.spacing2xs : Theme.spacing4xl
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                text: sheet.entryMood.sheetTitle
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitle
                font.bold: true
            }

            GridLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing2xl
                Layout.rightMargin: Theme.spacing2xl
                Layout.bottomMargin: Theme.spacing4xl
                columns: 4
                rowSpacing: Theme.spacingS
                columnSpacing: Theme.spacingS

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
                            spacing: Theme.spacingXs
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
                                font.pixelSize: Theme.fontCaption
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
