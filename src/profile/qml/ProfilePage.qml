import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// The "我的" tab: the account, the pairing, the cloud backup and every setting, one card under the
// other in a column that scrolls. The page owns what the cards ask of it: the journal key, the
// cache, the reset, the update check and the build information.
Item {
    id: page
    objectName: "profilePage"

    // Where the pages are pushed: the window's root navigator unless a host gives another.
    property var navigator: ApplicationWindow.window ? ApplicationWindow.window.rootNavigator : null // qmllint disable type
    readonly property alias settingsCard: settingsCard

    function _confirm(properties, onYes) {
        const dialog = Sheets.openPopup(page, "qrc:/Veyra/Components/ConfirmDialog.qml", properties);
        if (dialog)
            dialog.finished.connect(result => { if (result === true) onYes(); });
        return dialog;
    }
    function restoreInitialData() {
        return _confirm({title: "恢复初始数据？", text: "本机数据将被清空，云端备份不受影响", confirmText: "继续"}, () => {
            _confirm({title: "再次确认", text: "清空后无法撤销", confirmText: "清空", destructive: true},
                     () => controller.restoreInitialData());
        });
    }
    function checkUpdate() {
        return Sheets.openPopup(page, Qt.resolvedUrl("UpdateCenterSheet.qml"), {});
    }
    function showBuildInfo() {
        const dialog = Sheets.openPopup(page, Qt.resolvedUrl("BuildInfoDialog.qml"),
                                        {versionLine: controller.versionLine, lines: controller.buildLines()});
        if (dialog)
            dialog.finished.connect(result => {
                if (result === "licenses")
                    page.showLicenses();
            });
        return dialog;
    }
    // A full page over the window, after the build information has closed; its back button and
    // Esc return to this tab.
    function showLicenses() {
        return Sheets.openPopup(page, Qt.resolvedUrl("LicensesPage.qml"), {});
    }

    ProfilePageController {
        id: controller
        services: Services
    }

    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground

        PlainText {
            objectName: "pageTitle"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            text: "我的"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleLarge
            font.bold: true
        }
    }

    ScrollView {
        id: scroller
        objectName: "profileScroller"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        ScrollBar.vertical: AppScrollBar {}
        KeepFocusInView { flickable: scroller.contentItem as Flickable }

        ResponsiveContent {
            width: scroller.availableWidth
            maxWidth: 820

            ColumnLayout {
                id: sections
                objectName: "profileSections"
                spacing: Theme.spacingL

                Item { Layout.preferredHeight: 4 }
                ProfileAccountCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing2xl
                    Layout.rightMargin: Theme.spacing2xl
                }
                ProfileCoupleCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing2xl
                    Layout.rightMargin: Theme.spacing2xl
                }
                ProfileBackupCard {
                    id: backupCard
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing2xl
                    Layout.rightMargin: Theme.spacing2xl
                }
                ProfileSettingsCard {
                    id: settingsCard
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing2xl
                    Layout.rightMargin: Theme.spacing2xl
                    navigator: page.navigator
                    versionText: controller.versionText
                    onJournalKeyRequested: backupCard.manageJournalKey()
                    onClearCachesRequested: controller.clearCaches()
                    onRestoreInitialDataRequested: page.restoreInitialData()
                    onCheckUpdateRequested: page.checkUpdate()
                    onBuildInfoRequested: page.showBuildInfo()
                }
                Item { Layout.preferredHeight: 12 }
            }
        }
    }
}
