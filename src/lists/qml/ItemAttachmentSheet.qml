import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The attachments of one item: opened with the desktop's programs by a tap, added as pictures or
// files (copies kept on this machine), removed one by one. Every change is stored at once.
AppSheet {
    id: sheet

    property alias listId: editor.listId
    property alias itemId: editor.itemId
    readonly property alias editor: editor

    scrollControlled: true
    implicitWidth: 560

    // A button on the secondary container colour with an icon before its label.
    component TonalButton: Button {
        id: tonal
        property string iconName
        Material.background: Theme.secondaryContainer
        contentItem: Row {
            spacing: Theme.spacingXs
            opacity: tonal.enabled ? 1 : 0.38
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tonal.iconName
                size: 18
                color: Theme.onSecondaryContainer
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: tonal.text
                font.pixelSize: Theme.fontBody
                color: Theme.onSecondaryContainer
            }
        }
    }

    ItemAttachmentEditor {
        id: editor
        store: Services.store
    }

    contentItem: Pane {
        padding: Theme.spacing4xl
        topPadding: Theme.spacingS
        background: null

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingL

            PlainText {
                objectName: "attachmentHeading"
                Layout.fillWidth: true
                text: editor.heading
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
                color: Theme.onSurface
            }
            PlainText {
                objectName: "noAttachments"
                visible: editor.entries.length === 0
                text: "暂无附件，图片和文件只存本机"
                font.pixelSize: Theme.fontBodySmall
                color: Theme.onSurfaceVariant
            }
            ListView {
                id: entries
                objectName: "attachmentList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 320)
                visible: count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: editor.entries
                ScrollBar.vertical: AppScrollBar {}
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    required property int index
                    objectName: "attachment" + index
                    width: entries.width
                    height: 60
                    onClicked: editor.open(index)

                    contentItem: RowLayout {
                        spacing: Theme.spacingL
                        AttachmentThumbnail {
                            visible: entry.modelData.image
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 44
                            source: entry.modelData.url
                            fallbackIcon: "image"
                        }
                        MaterialIcon {
                            visible: !entry.modelData.image
                            Layout.preferredWidth: 44
                            name: "description"
                            size: 28
                        }
                        PlainText {
                            objectName: "attachmentName"
                            Layout.fillWidth: true
                            text: entry.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.fontBodySmall
                            color: Theme.onSurface
                        }
                        ToolButton {
                            objectName: "removeAttachment"
                            ToolTip.text: "移除"
                            ToolTip.visible: hovered
                            contentItem: MaterialIcon { name: "close"; size: 20 }
                            onClicked: {
                                // The next attachment moves up under the pointer.
                                editor.remove(entry.index);
                                DoubleClickGuard.contentMoved();
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS

                TonalButton {
                    objectName: "addImages"
                    enabled: !editor.busy
                    iconName: "image"
                    text: "图片"
                    onClicked: editor.addImages()
                }
                TonalButton {
                    objectName: "addFile"
                    enabled: !editor.busy
                    iconName: "attach_file"
                    text: "文件"
                    onClicked: editor.addFile()
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "attachmentsDone"
                    highlighted: true
                    text: "完成"
                    onClicked: sheet.done(true)
                }
            }
        }
    }
}
