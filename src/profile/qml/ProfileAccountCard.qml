import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// Who is signed in, with the avatar and the nickname to change and signing out; while signed out,
// the way to the couple page, where signing in happens.
Rectangle {
    id: card
    objectName: "accountCard"

    property var sync: Services.sync
    readonly property alias controller: account

    function editNickname() {
        const dialog = Sheets.openPopup(card, Qt.resolvedUrl("NameDialog.qml"),
                                        {title: "编辑昵称", placeholder: "昵称", maxLength: account.nicknameLimit,
                                         name: account.name});
        if (dialog)
            dialog.finished.connect(result => {
                if (typeof result === "string")
                    account.saveNickname(result);
            });
        return dialog;
    }
    function signOut() {
        const dialog = Sheets.openPopup(card, "qrc:/Veyra/Components/ConfirmDialog.qml", {
            title: "退出登录？",
            text: "退出会解除情侣绑定，并清除本机的备份密钥与恢复码；云端备份保留，重新登录同一账号可恢复数据（云端备份需恢复码）",
            confirmText: "退出"
        });
        if (dialog)
            dialog.finished.connect(result => {
                if (result === true)
                    account.signOut();
            });
        return dialog;
    }

    implicitHeight: (account.signedIn ? signedInRow.implicitHeight : signedOutRow.implicitHeight) + 16
    radius: 16
    color: Theme.surfaceContainerLow

    AccountCardController {
        id: account
        sync: card.sync
    }

    RowButton {
        id: signedOutRow
        objectName: "signInEntry"
        visible: !account.signedIn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: Theme.spacing2xl
        rightPadding: Theme.spacingL
        onClicked: Services.routeHome("couple")
        contentItem: RowLayout {
            spacing: Theme.spacingL
            Rectangle {
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                radius: 26
                color: Theme.primaryContainer
                MaterialIcon { anchors.centerIn: parent; name: "person_outline"; size: 26; color: Theme.primary }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing3xs
                PlainText {
                    Layout.fillWidth: true
                    text: "未登录"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBodyLarge
                    font.weight: Font.DemiBold
                }
                PlainText {
                    Layout.fillWidth: true
                    objectName: "signedOutText"
                    text: account.signedOutText
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    elide: Text.ElideRight
                }
            }
            MaterialIcon { name: "chevron_right"; size: 20; color: Theme.onSurfaceVariant; Layout.preferredWidth: 20 }
        }
    }

    RowLayout {
        id: signedInRow
        visible: account.signedIn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Theme.spacing2xl
        anchors.rightMargin: Theme.spacingL
        spacing: Theme.spacingL

        AbstractButton {
            id: avatarButton
            objectName: "avatarButton"
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            focusPolicy: Qt.StrongFocus
            Accessible.name: "更换头像"
            onClicked: account.pickAvatar()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            contentItem: Item {}
            background: Rectangle {
                radius: 26
                color: Theme.primaryContainer
                border.width: avatarButton.visualFocus ? 2 : 0
                border.color: Theme.primary
                CircleImage {
                    objectName: "avatarPicture"
                    anchors.fill: parent
                    visible: account.avatarPicture !== ""
                    path: account.avatarPicture
                }
                PlainText {
                    objectName: "avatarLetter"
                    anchors.centerIn: parent
                    visible: text !== ""
                    text: account.avatarLetter
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.pixelSize: Theme.fontSubtitle
                    font.bold: true
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 18
                    height: 18
                    radius: 9
                    color: Theme.primary
                    MaterialIcon { anchors.centerIn: parent; name: "photo_camera"; size: 11; color: Theme.onPrimary }
                }
            }
        }

        AbstractButton {
            id: nameButton
            objectName: "nicknameButton"
            Layout.fillWidth: true
            implicitHeight: nameColumn.implicitHeight + 8
            focusPolicy: Qt.StrongFocus
            Accessible.name: "编辑昵称"
            onClicked: card.editNickname()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            background: Rectangle {
                radius: 8
                color: nameButton.hovered || nameButton.visualFocus ? Theme.surfaceContainerHighest : "transparent"
            }
            contentItem: ColumnLayout {
                id: nameColumn
                spacing: Theme.spacing3xs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing2xs
                    PlainText {
                        objectName: "accountName"
                        Layout.maximumWidth: nameColumn.width - 18
                        text: account.name
                        textFormat: Text.PlainText
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontSubtitle
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    MaterialIcon { name: "edit"; size: 14; color: Theme.onSurfaceVariant; Layout.preferredWidth: 14 }
                    Item { Layout.fillWidth: true }
                }
                PlainText {
                    objectName: "accountUsername"
                    Layout.fillWidth: true
                    text: account.username
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    elide: Text.ElideRight
                }
            }
        }

        DialogButton {
            objectName: "signOutButton"
            text: "退出"
            textColor: Theme.primary
            onClicked: card.signOut()
        }
    }
}
