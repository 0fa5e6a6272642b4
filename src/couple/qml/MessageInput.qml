import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// The board's input bar: the reply strip while a message is quoted, the draft field (one to six
// lines, at most 800 characters, with a hint when more is refused) and the send button. Enter
// sends, Shift+Enter starts a line.
// The draft and the quote live in the bound view's session, so they outlast the board tab.
Rectangle {
    id: bar

    required property BoardSession session
    readonly property alias field: field

    implicitHeight: column.implicitHeight + 16
    color: Theme.surfaceContainerLow

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingS
        spacing: Theme.spacingXs

        RowLayout {
            objectName: "replyStrip"
            visible: bar.session.replying
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Rectangle {
                Layout.preferredWidth: 3
                Layout.fillHeight: true
                radius: 1.5
                color: Theme.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                PlainText {
                    objectName: "replyTitle"
                    Layout.fillWidth: true
                    text: bar.session.replyTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.primary
                    font.pixelSize: Theme.fontCaption
                    font.weight: Font.DemiBold
                }
                PlainText {
                    objectName: "replyText"
                    Layout.fillWidth: true
                    text: bar.session.replyText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
            }
            ToolButton {
                objectName: "cancelReply"
                icon.source: ""
                contentItem: MaterialIcon { name: "close"; size: 18 }
                ToolTip.visible: hovered
                ToolTip.text: "取消回复"
                onClicked: bar.session.cancelReply()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS

            ScrollView {
                id: scroller
                Layout.fillWidth: true
                // One to six lines; a seventh scrolls inside the field.
                Layout.preferredHeight: Math.min(field.implicitHeight, 6 * field.lineHeightPx + field.topPadding + field.bottomPadding)
                ScrollBar.vertical: AppScrollBar {}

                TextArea {
                    id: field
                    objectName: "draftField"
                    readonly property real lineHeightPx: fontMetrics.lineSpacing
                    placeholderText: "给 TA 留言…"
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: Theme.fontBody
                    color: Theme.onSurface
                    background: Rectangle {
                        radius: 18
                        color: Theme.surfaceContainerHighest
                    }
                    leftPadding: Theme.spacingXl
                    rightPadding: Theme.spacingXl
                    topPadding: 9
                    bottomPadding: 9

                    FontMetrics { id: fontMetrics; font: field.font }

                    Component.onCompleted: text = bar.session.draft
                    // Input beyond the draft's 800 characters is refused; what the draft held stays.
                    onTextChanged: {
                        if (text === bar.session.draft)
                            return;
                        const kept = bar.session.editDraft(text, cursorPosition);
                        if (kept.text !== text) {
                            text = kept.text;
                            cursorPosition = kept.cursor;
                        }
                    }
                    Keys.onReturnPressed: event => {
                        if (event.modifiers & Qt.ShiftModifier) {
                            event.accepted = false;
                            return;
                        }
                        bar.session.sendDraft();
                    }
                    Keys.onEnterPressed: event => bar.session.sendDraft()

                    Connections {
                        target: bar.session
                        function onDraftChanged() {
                            if (field.text !== bar.session.draft)
                                field.text = bar.session.draft;
                        }
                        function onDraftRestored() {
                            field.cursorPosition = field.length;
                        }
                    }
                }
            }

            RoundButton {
                objectName: "sendButton"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 40
                implicitHeight: 40
                highlighted: true
                contentItem: MaterialIcon { name: "send"; size: 18; color: Theme.onPrimary }
                background: Rectangle { radius: 20; color: Theme.primary }
                ToolTip.visible: hovered
                ToolTip.text: "发送"
                onClicked: bar.session.sendDraft()
            }
        }

        PlainText {
            objectName: "draftLimitHint"
            visible: bar.session.limitReached
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXl
            text: "留言最多 800 字，多出的部分没有输入"
            color: Theme.error
            font.pixelSize: Theme.fontCaption
        }
    }
}
