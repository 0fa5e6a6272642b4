import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Partner

// The sheet in which the user sends a reaction or a note about one of the partner's items and sees
// what they already sent. Opened through PartnerSheets.showEvaluateSheet; it closes once a send
// went out, and keeps what was typed when one failed.
AppSheet {
    id: popup

    property alias comments: controller.comments
    property alias targetId: controller.targetId
    property alias targetKind: controller.targetKind
    property alias displayTitle: controller.displayTitle
    property alias kindLabel: controller.kindLabel
    readonly property alias controller: controller

    scrollControlled: true

    EvaluateSheetController {
        id: controller
        onCloseRequested: popup.done(true)
    }

    onOpened: noteField.forceActiveFocus()

    contentItem: Flickable {
        implicitWidth: 420
        implicitHeight: column.implicitHeight + 32
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 8
            width: parent.width - 48
            spacing: Theme.spacingL

            PlainText {
                objectName: "evaluateHeading"
                text: controller.heading
                font.pixelSize: Theme.fontTitle
                font.bold: true
                color: Theme.onSurface
            }
            PlainText {
                Layout.fillWidth: true
                text: controller.quotedTitle
                elide: Text.ElideRight
                color: Theme.onSurfaceVariant
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                Repeater {
                    model: controller.reactions
                    delegate: Button {
                        required property var modelData
                        objectName: "reaction_" + modelData.value
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 64
                        enabled: !controller.sending
                        text: modelData.label
                        contentItem: Column {
                            spacing: Theme.spacing3xs
                            MaterialIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: modelData.icon
                                size: 22
                                color: Theme.primary
                            }
                            PlainText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.label
                                color: Theme.onSurface
                                font.pixelSize: Theme.fontBodySmall
                            }
                        }
                        onClicked: controller.sendReaction(modelData.value)
                    }
                }
            }
            TextArea {
                id: noteField
                objectName: "noteField"
                Layout.fillWidth: true
                Layout.minimumHeight: 64
                Layout.maximumHeight: 96
                placeholderText: "写句备注送给 TA……"
                wrapMode: TextEdit.Wrap
            }
            Button {
                objectName: "sendNote"
                Layout.fillWidth: true
                highlighted: true
                enabled: !controller.sending
                text: "发送备注"
                onClicked: controller.sendNote(noteField.text)
            }
            PlainText {
                visible: controller.sent.length > 0
                text: "我送出的"
                color: Theme.onSurfaceVariant
            }
            Repeater {
                objectName: "sentLines"
                model: controller.sent
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    MaterialIcon { name: modelData.icon; size: 18; color: Theme.primary }
                    PlainText {
                        Layout.fillWidth: true
                        text: modelData.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.onSurface
                    }
                }
            }
        }
    }
}
