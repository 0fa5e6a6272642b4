import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// The sheet of a message's actions, or (with `rows` from quick add) of the places a message can
// be added to. Each row closes the sheet with its key; `heading` and `text` stand above the rows
// when given.
AppSheet {
    id: sheet

    property string heading
    property string text
    // Maps with "key", "icon" or "color", "label" or "title", and "subtitle".
    property var rows: []

    contentItem: Flickable {
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            PlainText {
                visible: sheet.heading.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                Layout.topMargin: Theme.spacingS
                text: sheet.heading
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            PlainText {
                objectName: "sheetText"
                visible: sheet.text.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                Layout.topMargin: Theme.spacing2xs
                Layout.bottomMargin: Theme.spacingS
                text: sheet.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBodySmall
            }

            Repeater {
                model: sheet.rows
                delegate: RowButton {
                    id: rowItem
                    required property var modelData
                    objectName: "sheetRow-" + modelData.key
                    Layout.fillWidth: true
                    leftPadding: Theme.spacing4xl
                    rightPadding: Theme.spacing4xl
                    onClicked: sheet.done(modelData.key)
                    contentItem: RowLayout {
                        spacing: Theme.spacing2xl
                        Item {
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            MaterialIcon {
                                visible: (rowItem.modelData.icon || "").length > 0
                                anchors.centerIn: parent
                                name: rowItem.modelData.icon || ""
                                size: 22
                            }
                            Rectangle {
                                visible: (rowItem.modelData.color || "").length > 0
                                anchors.centerIn: parent
                                width: 12
                                height: 12
                                radius: 6
                                color: visible ? "#" + rowItem.modelData.color : "transparent"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing3xs
                            PlainText {
                                Layout.fillWidth: true
                                text: rowItem.modelData.label || rowItem.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.onSurface
                                font.pixelSize: Theme.fontBodyLarge
                            }
                            PlainText {
                                visible: (rowItem.modelData.subtitle || "").length > 0
                                Layout.fillWidth: true
                                text: rowItem.modelData.subtitle || ""
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontCaption
                            }
                        }
                    }
                }
            }
            Item { Layout.preferredHeight: 16 }
        }
    }
}
