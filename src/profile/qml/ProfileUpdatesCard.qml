import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "软件更新" on "我的": the update centre and the changelog.
Rectangle {
    id: card
    objectName: "updatesCard"

    function openUpdateCenter() {
        return Sheets.openPopup(card, Qt.resolvedUrl("UpdateCenterSheet.qml"), {});
    }
    function openChangelog() {
        return Sheets.openPopup(card, Qt.resolvedUrl("ChangelogPage.qml"), {});
    }

    implicitHeight: column.implicitHeight + 16
    radius: 16
    color: Theme.surfaceContainerLow

    UpdateDownload { id: download }

    component Tile: ItemDelegate {
        property string iconName
        property string title
        property string subtitle
        Layout.fillWidth: true
        leftPadding: 16
        rightPadding: 12
        contentItem: RowLayout {
            spacing: 12
            MaterialIcon { name: parent.parent.iconName; size: 22; color: Theme.primary; Layout.preferredWidth: 22 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                PlainText {
                    Layout.fillWidth: true
                    text: parent.parent.parent.title
                    color: Theme.onSurface
                    font.pixelSize: 14
                }
                PlainText {
                    Layout.fillWidth: true
                    text: parent.parent.parent.subtitle
                    color: Theme.onSurfaceVariant
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            MaterialIcon { name: "chevron_right"; size: 20; Layout.preferredWidth: 20 }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 0

        Tile {
            objectName: "checkUpdateTile"
            iconName: "system_update_alt"
            title: "检查更新"
            subtitle: download.phase === "downloading" ? download.downloadTitle + " · " + download.progressText
                    : download.readyToInstall ? download.installLabel
                    : "当前版本 v" + Qt.application.version
            onClicked: card.openUpdateCenter()
        }
        Tile {
            objectName: "changelogEntry"
            iconName: "history"
            title: "更新日志"
            subtitle: "全部版本的变更记录"
            onClicked: card.openChangelog()
        }
    }
}
