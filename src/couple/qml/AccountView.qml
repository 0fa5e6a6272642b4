import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// What the couple page shows while nobody is signed in: one card that signs in or signs up with
// e-mail and password, sign-up adding the mailed code and a nickname. The rules live in `form`,
// which the page keeps; the password stays in its field and reaches the form only when it is sent.
Flickable {
    id: view
    objectName: "accountView"

    required property AccountFormController form

    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    function submit() {
        view.form.submit(passwordField.text);
    }

    Component.onCompleted: {
        // The form outlives this card; its password field starts empty.
        if (view.form.passwordLength !== 0)
            view.form.passwordLength = 0;
        emailField.forceActiveFocus();
    }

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

    component FieldError: PlainText {
        property string message
        visible: message.length > 0
        text: message
        color: Theme.error
        font.pixelSize: Theme.fontCaption
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: view.width - 32
        spacing: Theme.spacingL

        Card {
            objectName: "accountHeader"
            RowLayout {
                spacing: Theme.spacing2xs
                Layout.alignment: Qt.AlignHCenter
                MaterialIcon { name: "favorite"; size: 28; color: Theme.primary }
                MaterialIcon { name: "favorite_border"; size: 28; color: Theme.primary }
            }
            PlainText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "登录账号，开启同步"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            PlainText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "计划、清单、日记、习惯会同步到云端，换机登录可恢复"
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
            }
        }

        Card {
            objectName: "accountForm"

            SegmentSwitch {
                objectName: "accountMode"
                Layout.alignment: Qt.AlignHCenter
                namePrefix: "accountMode"
                segments: [{label: "登录"}, {label: "注册"}]
                current: view.form.isRegister ? 1 : 0
                onChosen: index => view.form.isRegister = index === 1
            }

            TextField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                placeholderText: "邮箱"
                leftPadding: 40
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: view.form.email
                onTextChanged: view.form.email = text
                onAccepted: (view.form.isRegister ? codeField : passwordField).forceActiveFocus()
                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingM
                    anchors.verticalCenter: parent.verticalCenter
                    name: "mail"
                    size: 20
                }
            }
            FieldError { objectName: "emailError"; message: view.form.emailError }

            RowLayout {
                objectName: "codeRow"
                visible: view.form.isRegister
                Layout.fillWidth: true
                spacing: Theme.spacingS
                TextField {
                    id: codeField
                    objectName: "codeField"
                    Layout.fillWidth: true
                    placeholderText: "邮箱验证码"
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                    maximumLength: 6
                    text: view.form.code
                    onTextChanged: view.form.code = text
                    onAccepted: view.submit()
                }
                Button {
                    id: codeButton
                    objectName: "codeButton"
                    text: view.form.codeButtonText
                    enabled: view.form.codeButtonEnabled
                    flat: true
                    onClicked: view.form.requestCode()
                    background: Rectangle {
                        implicitHeight: 40
                        radius: height / 2
                        color: "transparent"
                        border.color: codeButton.visualFocus ? Theme.primary : Theme.outline
                        opacity: parent.enabled ? 1 : 0.5
                    }
                }
            }
            FieldError { objectName: "codeError"; message: view.form.isRegister ? view.form.codeError : "" }

            TextField {
                id: passwordField
                objectName: "passwordField"
                property bool obscured: true
                Layout.fillWidth: true
                placeholderText: "密码（至少 6 位）"
                leftPadding: 40
                rightPadding: 44
                echoMode: obscured ? TextInput.Password : TextInput.Normal
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onTextChanged: view.form.passwordLength = text.length
                onAccepted: view.submit()
                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingM
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock"
                    size: 20
                }
                ToolButton {
                    objectName: "passwordToggle"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.TabFocus
                    ToolTip.visible: hovered
                    ToolTip.text: passwordField.obscured ? "显示密码" : "隐藏密码"
                    Accessible.name: ToolTip.text
                    contentItem: MaterialIcon { name: passwordField.obscured ? "visibility" : "visibility_off"; size: 20 }
                    onClicked: {
                        passwordField.obscured = !passwordField.obscured;
                        // A second click would hide it again.
                        DoubleClickGuard.contentMoved();
                    }
                }
            }
            FieldError { objectName: "passwordError"; message: view.form.passwordError }

            TextField {
                id: nicknameField
                objectName: "nicknameField"
                visible: opacity > 0
                opacity: view.form.isRegister ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Layout.fillWidth: true
                placeholderText: "昵称（TA 看到的名字，可不填）"
                leftPadding: 40
                maximumLength: 20
                text: view.form.nickname
                onTextChanged: view.form.nickname = text
                onAccepted: view.submit()
                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingM
                    anchors.verticalCenter: parent.verticalCenter
                    name: "badge"
                    size: 20
                }
            }

            FieldError { objectName: "serverError"; message: view.form.serverError }

            Button {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 46
                highlighted: true
                enabled: view.form.canSubmit && view.form.serverConfigured && !view.form.submitting
                text: view.form.submitting ? "" : (view.form.isRegister ? "注册并登录" : "登录")
                onClicked: view.submit()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    running: view.form.submitting
                    visible: running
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
                    text: "不登录也可使用本地功能；密码保存在同步服务器"
                    wrapMode: Text.Wrap
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
            }
        }
    }
}
