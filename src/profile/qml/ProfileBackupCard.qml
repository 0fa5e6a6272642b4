import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Recovery
import Veyra.Profile

// "云端备份": how the encrypted cloud backup stands, the warnings that keep it from working and
// its manual actions. Restoring and rebuilding ask first; a locked backup opens the unlock dialog.
Rectangle {
    id: card
    objectName: "backupCard"

    property var sync: Services.sync
    readonly property alias controller: backup

    function _confirm(title, text, confirmText, onYes) {
        const dialog = Sheets.openPopup(card, "qrc:/Veyra/Components/ConfirmDialog.qml",
                                        {title: title, text: text, confirmText: confirmText});
        if (dialog)
            dialog.finished.connect(result => { if (result === true) onYes(); });
        return dialog;
    }
    function restoreFromCloud() {
        if (!backup.mayStartRestore())
            return null;
        return _confirm("从云端恢复？", "将用云端备份替换本机数据；还没备份的改动会保留并一起上传", "恢复",
                        () => backup.restoreFromCloud());
    }
    function rebuildFromLocal() {
        return _confirm("用本机数据重建云端备份", "云端旧备份将被本机数据覆盖，且无法找回", "确认重建",
                        () => backup.rebuildFromLocal());
    }
    function manageJournalKey() {
        return RecoveryFlow.showRecoverySetupFlow(card, backup.recoveryCodes);
    }

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Theme.surfaceContainerLow

    BackupCardController {
        id: backup
        sync: card.sync
        onUnlockRequested: (lockedText, lastKeyKept, completeRestore) => {
            const dialog = Sheets.openPopup(card, Qt.resolvedUrl("UnlockBackupDialog.qml"),
                                            {lastKeyKept: lastKeyKept});
            if (!dialog)
                return;
            dialog.finished.connect(result => {
                if (dialog.lastKeyPicked)
                    backup.unlockWithLastKey(lockedText, completeRestore);
                else
                    backup.unlock(typeof result === "string" ? result : "", lockedText, completeRestore);
            });
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacing2xl
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            MaterialIcon { name: "cloud_upload"; color: Theme.primary; size: 22; Layout.preferredWidth: 22 }
            PlainText {
                text: "云端备份"
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodyLarge
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "backupStatus"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: backup.statusLine
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontLabel
                elide: Text.ElideRight
            }
        }
        PlainText {
            Layout.fillWidth: true
            text: "上传前本机加密，服务器只存密文；头像与昵称明文。"
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
            lineHeight: Theme.lineHeightNormal
            wrapMode: Text.Wrap
        }
        BackupWarningRow {
            objectName: "noCodesRow"
            visible: backup.noRecoveryCodes
            text: "未设置恢复码，换机后无法解密备份"
            action: "去设置"
            onTriggered: card.manageJournalKey()
        }
        BackupWarningRow {
            objectName: "keyNotKeptRow"
            visible: backup.keyNotKept
            text: "系统密钥环不可用，备份密钥关闭 App 后就没了：生成恢复码后才会上传备份，改动也才会发给 TA 和其他设备"
            action: "生成恢复码"
            onTriggered: card.manageJournalKey()
        }
        // Its step is the card's own "从云端恢复" below.
        BackupWarningRow {
            objectName: "restoreBlockedRow"
            visible: backup.restoreAwaited
            text: "备份未恢复到本机，自动备份已暂停"
        }
        BackupWarningRow {
            objectName: "pendingUnlockRow"
            visible: backup.pendingUnlock
            text: "备份未解锁，自动备份已暂停"
            action: "解锁备份"
            onTriggered: backup.unlockFromStored()
        }
        BackupWarningRow {
            objectName: "rebuildRow"
            visible: backup.restoreBlocked
            muted: true
            text: "没有恢复码时，可用本机数据重建备份"
            action: "重建备份"
            onTriggered: card.rebuildFromLocal()
        }
        BackupWarningRow {
            objectName: "pushHeldRow"
            visible: backup.pushHeld
            text: "本机已恢复初始数据，云端备份保持原样、暂不上传：「立即备份」让云端与本机一致，「从云端恢复」找回原来的数据"
        }
        BackupWarningRow {
            objectName: "codesElsewhereRow"
            visible: backup.codesElsewhere
            text: "这个账号已有恢复码，本机还没用它解锁备份"
            action: "解锁备份"
            onTriggered: backup.unlockFromStored()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacing2xs
            spacing: Theme.spacingL
            ProfileButton {
                objectName: "backupNow"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: backup.actionsEnabled
                kind: "tonal"
                iconName: "file_upload"
                text: "立即备份"
                onClicked: backup.backupNow()
            }
            ProfileButton {
                objectName: "restoreNow"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: backup.actionsEnabled
                kind: "outlined"
                iconName: "file_download"
                text: "从云端恢复"
                onClicked: card.restoreFromCloud()
            }
        }
    }
}
