import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// What a signed-in person without a partner sees: who is signed in (with the way out), the own
// bind code to pass on, the field for the partner's code and a note on pairing. The rules live in
// `controller`; the page that shows this view keeps it, so a typed code outlives the view.
Flickable {
    id: view
    objectName: "unboundView"

    required property UnboundViewController controller

    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 20
        color: Theme.cardColor
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: Theme.spacing2xl
            spacing: Theme.spacingM
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: view.width - 32
        spacing: Theme.spacingL

        Card {
            objectName: "accountCard"
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingL
                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 18
                    color: Theme.primaryContainer
                    CircleImage {
                        id: ownAvatar
                        anchors.fill: parent
                        path: Services.sync.avatarPath
                    }
                    PlainText {
                        visible: !ownAvatar.loaded
                        anchors.centerIn: parent
                        text: view.controller.avatarLetter
                        textFormat: Text.PlainText
                        color: Theme.primary
                        font.pixelSize: Theme.fontSubtitle
                        font.bold: true
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    PlainText {
                        objectName: "accountName"
                        Layout.fillWidth: true
                        text: Services.sync.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBodyLarge
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: Services.sync.username
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                    PlainText {
                        text: "已登录，自动同步"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                    }
                }
                Button {
                    objectName: "logoutButton"
                    text: "退出"
                    flat: true
                    onClicked: logoutDialog.open()
                }
            }
        }

        Card {
            objectName: "ownCodeCard"
            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    Layout.fillWidth: true
                    text: "我的绑定码"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBodyLarge
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "copyCode"
                    contentItem: MaterialIcon { name: "content_copy"; size: 18 }
                    ToolTip.visible: hovered
                    ToolTip.text: "复制"
                    onClicked: {
                        // Copied once, and said once.
                        if (view.controller.copyCode())
                            DoubleClickGuard.contentMoved();
                    }
                }
            }
            PlainText {
                id: code
                objectName: "ownCode"
                Layout.alignment: Qt.AlignHCenter
                text: view.controller.codeText
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: 34
                font.bold: true
                font.letterSpacing: 8
                opacity: view.controller.codeReady ? 1 : 0.45
                scale: view.controller.codeReady ? 1 : 0.86
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate } }
                Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate } }
            }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                text: "让 TA 登录后输入这串码"
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
            }
        }

        Card {
            objectName: "joinCard"
            PlainText {
                text: "输入 TA 的绑定码"
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodyLarge
                font.weight: Font.DemiBold
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                TextField {
                    id: joinField
                    objectName: "joinField"
                    Layout.fillWidth: true
                    placeholderText: "如 7K2M9X"
                    inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                    font.pixelSize: Theme.fontTitleSmall
                    font.letterSpacing: 4
                    Component.onCompleted: text = view.controller.joinCode
                    // Other characters are dropped as they are typed or pasted; a seventh is refused.
                    onTextChanged: {
                        if (text === view.controller.joinCode)
                            return;
                        const kept = view.controller.editJoinCode(text, cursorPosition);
                        if (kept.text !== text) {
                            text = kept.text;
                            cursorPosition = kept.cursor;
                        }
                    }
                    onAccepted: view.controller.join()
                    Connections {
                        target: view.controller
                        function onJoinCodeChanged() {
                            if (joinField.text !== view.controller.joinCode)
                                joinField.text = view.controller.joinCode;
                        }
                    }
                }
                Button {
                    objectName: "joinButton"
                    text: "绑定"
                    highlighted: true
                    onClicked: view.controller.join()
                }
            }
            RowLayout {
                objectName: "errorRow"
                visible: view.controller.errorText.length > 0
                Layout.fillWidth: true
                spacing: Theme.spacingS
                PlainText {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    text: view.controller.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.pixelSize: Theme.fontCaption
                }
                Button {
                    objectName: "retryButton"
                    text: "重试"
                    flat: true
                    onClicked: view.controller.retry()
                }
            }
        }

        Card {
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                MaterialIcon { name: "lock"; size: 18 }
                PlainText {
                    Layout.fillWidth: true
                    text: "绑定后双方内容互相同步，可随时解绑"
                    wrapMode: Text.Wrap
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
            }
        }
    }

    ConfirmDialog {
        id: logoutDialog
        objectName: "logoutDialog"
        title: "退出登录？"
        text: "退出会清除本机备份密钥；未保存恢复码将无法解密云端备份"
        confirmText: "退出"
        destructive: true
        onFinished: result => {
            if (result === true)
                view.controller.logout();
        }
    }
}
