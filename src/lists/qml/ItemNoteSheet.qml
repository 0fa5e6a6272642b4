import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The note of one item, with pictures to add to its attachments. The pictures are copied at once
// and join the item only on "保存"; "取消" or any other way of closing leaves the item as it was
// and removes the copies.
AppSheet {
    id: sheet

    property alias listId: draft.listId
    property alias itemId: draft.itemId
    readonly property alias draft: draft

    scrollControlled: true
    implicitWidth: 560

    ItemNoteDraft {
        id: draft
        store: Services.store
    }

    onOpened: noteField.forceActiveFocus()
    onFinished: result => {
        if (result === true)
            draft.save();
        else
            draft.cancel();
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
                objectName: "noteHeading"
                Layout.fillWidth: true
                text: draft.heading
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
                color: Theme.onSurface
            }
            ScrollView {
                Layout.fillWidth: true
                ScrollBar.vertical: AppScrollBar {}
                // Two to five lines, then it scrolls.
                Layout.preferredHeight: Math.min(Math.max(noteField.implicitHeight, noteField.lineHeightPx * 2 + 24),
                                                 noteField.lineHeightPx * 5 + 24)

                TextArea {
                    id: noteField
                    objectName: "noteField"
                    readonly property real lineHeightPx: fontMetrics.height
                    text: draft.text
                    placeholderText: "补充说明，留空清除"
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    focus: true
                    onTextChanged: draft.text = text
                    FontMetrics {
                        id: fontMetrics
                        font: noteField.font
                    }
                }
            }
            ListView {
                objectName: "pendingImages"
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                visible: count > 0
                orientation: ListView.Horizontal
                spacing: Theme.spacingS
                clip: true
                model: draft.pendingImages
                delegate: AttachmentThumbnail {
                    required property var modelData
                    required property int index
                    objectName: "pendingImage" + index
                    width: 56
                    height: 56
                    source: modelData.url

                    // The close mark takes the picture off the strip.
                    Rectangle {
                        objectName: "removePending"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: Theme.spacing3xs
                        width: 18
                        height: 18
                        radius: 9
                        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.55)
                        MaterialIcon {
                            anchors.centerIn: parent
                            name: "close"
                            size: 12
                            color: "white"
                        }
                        TapHandler {
                            onTapped: {
                                // The next picture moves in under the pointer.
                                draft.removePending(parent.parent.index);
                                DoubleClickGuard.contentMoved();
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS

                ToolButton {
                    objectName: "addNoteImages"
                    enabled: draft.canAddImages
                    ToolTip.text: "添加图片（保存在本机）"
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon {
                        name: "add_photo_alternate"
                        size: 22
                        opacity: parent.enabled ? 1 : 0.38
                    }
                    onClicked: draft.addImages()
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "图片随附件保存"
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontLabel
                    color: Theme.onSurfaceVariant
                }
                Button {
                    objectName: "noteCancel"
                    flat: true
                    text: "取消"
                    onClicked: sheet.done(false)
                }
                Button {
                    objectName: "noteSave"
                    highlighted: true
                    text: "保存"
                    onClicked: sheet.done(true)
                }
            }
        }
    }
}
