import QtQuick
import QtQuick.Controls
// Named apart, so that the controls stay the application style's rather than Material's own.
import QtQuick.Controls.Material as MaterialStyle
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "检查更新": the current version, the switch of the silent check at start, the state of the
// background download with its cancel or install, the changelog and the manual check. A found
// version opens the new-version dialog; the sheet closes once that flow has ended.
AppSheet {
    id: sheet
    objectName: "updateCenterSheet"

    property var sync: Services.sync
    readonly property alias controller: center
    readonly property alias download: download

    MaterialStyle.Material.accent: Theme.primary
    scrollControlled: true
    implicitWidth: 480
    implicitHeight: content.implicitHeight

    UpdateCenterController {
        id: center
        sync: sheet.sync
        // The sheet may have been closed meanwhile: the download goes on without it.
        onUpdateFound: reply => UpdateFlow.showUpdateFlow(sheet.parent, reply, () => {
            if (!sheet)
                return;
            center.flowEnded();
            sheet.done(undefined);
        })
    }
    UpdateDownload { id: download }

    contentItem: ScrollView {
        id: scroller
        contentWidth: availableWidth
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.availableWidth
            spacing: Theme.spacingL

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacing4xl
                Layout.bottomMargin: 0
                PlainText {
                    Layout.fillWidth: true
                    text: "检查更新"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontTitleSmall
                    font.bold: true
                }
                PlainText {
                    objectName: "currentVersion"
                    text: "当前版本 v" + center.version
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing2xl
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing3xs
                    PlainText {
                        Layout.fillWidth: true
                        text: "启动时自动检查更新"
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBody
                    }
                    PlainText {
                        objectName: "autoUpdateSubtitle"
                        Layout.fillWidth: true
                        text: center.autoUpdate ? "启动时静默检查" : "仅手动检查"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                }
                Switch {
                    objectName: "autoUpdateSwitch"
                    enabled: center.loaded
                    checked: center.autoUpdate
                    onToggled: center.autoUpdate = checked
                    Accessible.name: "启动时自动检查更新"
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                implicitHeight: 1
                color: Theme.outlineVariant
            }

            // The background download, as it stands now.
            ColumnLayout {
                objectName: "downloadSection"
                visible: download.phase === "downloading"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                spacing: Theme.spacingXs
                RowLayout {
                    Layout.fillWidth: true
                    PlainText {
                        objectName: "downloadTitle"
                        Layout.fillWidth: true
                        text: download.downloadTitle
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBodySmall
                        elide: Text.ElideRight
                    }
                    DialogButton {
                        objectName: "cancelDownload"
                        text: "取消"
                        textColor: Theme.primary
                        onClicked: download.cancel()
                    }
                }
                ProgressBar {
                    objectName: "downloadProgress"
                    Layout.fillWidth: true
                    implicitHeight: 6
                    from: 0
                    to: 1
                    value: download.progress
                    indeterminate: download.progress <= 0
                }
                PlainText {
                    objectName: "downloadProgressText"
                    text: download.progressText
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontLabel
                }
            }
            ProfileButton {
                objectName: "installReady"
                visible: download.readyToInstall
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                enabled: !download.installing
                busy: download.installing
                iconName: "get_app"
                text: download.installLabel
                onClicked: download.install()
            }
            PlainText {
                objectName: "downloadFailure"
                visible: download.phase === "failed"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                text: download.failureText
                color: Theme.error
                font.pixelSize: Theme.fontLabel
                wrapMode: Text.Wrap
            }

            ItemDelegate {
                objectName: "changelogTile"
                Layout.fillWidth: true
                leftPadding: Theme.spacing4xl
                rightPadding: Theme.spacing2xl
                onClicked: Sheets.openPopup(sheet.parent, Qt.resolvedUrl("ChangelogPage.qml"), {})
                contentItem: RowLayout {
                    spacing: Theme.spacingL
                    MaterialIcon { name: "history"; size: 22; Layout.preferredWidth: 22 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText { Layout.fillWidth: true; text: "更新日志"; color: Theme.onSurface; font.pixelSize: Theme.fontBody }
                        PlainText {
                            Layout.fillWidth: true
                            text: "全部版本的变更记录"
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                    MaterialIcon { name: "chevron_right"; size: 20; Layout.preferredWidth: 20 }
                }
            }

            ProfileButton {
                objectName: "checkNow"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                Layout.bottomMargin: Theme.spacing4xl
                enabled: !center.checking
                busy: center.checking
                iconName: "system_update_alt"
                text: center.checking ? "正在检查…" : "检查更新"
                onClicked: center.check()
            }
        }
    }
}
