import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import Veyra.Profile

// The entries of the "我的" tab that open a sheet or a page: the AI settings, the account's
// devices (while signed in, with their count), the history and the archive.
Rectangle {
    id: card
    objectName: "profilePagesCard"

    // Where the pages are pushed: the window's root navigator unless a host gives another.
    property var navigator: ApplicationWindow.window ? ApplicationWindow.window.rootNavigator : null
    property var sync: Services.sync

    // Pushes the page and pops it when it asks to go back; gives the page.
    function pushPage(component, properties) {
        if (!navigator)
            return null
        const page = navigator.push(component, properties || {})
        page.backRequested.connect(() => {
            if (card.navigator && card.navigator.currentItem === page)
                card.navigator.pop()
        })
        return page
    }
    function openDevices() {
        const page = pushPage(devicesPage, {sync: card.sync})
        // The count follows renames and removals, while the card is still there to show it.
        if (page)
            page.StackView.removed.connect(() => {
                if (tile)
                    tile.load()
            })
    }

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    implicitHeight: entries.implicitHeight + 16
    radius: 20
    color: Theme.cardColor

    DevicesTileController {
        id: tile
        sync: card.sync
    }

    Component {
        id: devicesPage
        DevicesPage {}
    }
    Component {
        id: historyPage
        HistoryPage {}
    }
    Component {
        id: archivedPage
        ArchivedPage {}
    }

    component EntryRow: ItemDelegate {
        id: entry
        property string iconName
        property string title
        property string subtitle
        property string trailing
        Layout.fillWidth: true
        implicitHeight: 60
        contentItem: RowLayout {
            spacing: 16
            MaterialIcon { name: entry.iconName; color: Theme.primary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                PlainText {
                    Layout.fillWidth: true
                    text: entry.title
                    color: Theme.onSurface
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
                PlainText {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: entry.subtitle
                    color: Theme.onSurfaceVariant
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
            }
            PlainText {
                objectName: "entryTrailing"
                visible: text !== ""
                text: entry.trailing
                color: Theme.onSurfaceVariant
                font.pixelSize: 12
            }
            MaterialIcon { name: "chevron_right"; size: 20; color: Theme.onSurfaceVariant }
        }
    }

    ColumnLayout {
        id: entries
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 0

        EntryRow {
            objectName: "aiEntry"
            iconName: "auto_awesome"
            title: "AI 助手"
            onClicked: Sheets.openPopup(card, Qt.resolvedUrl("AiSettingsSheet.qml"), {})
        }
        EntryRow {
            objectName: "devicesEntry"
            visible: tile.shown
            iconName: "devices"
            title: "登录的设备"
            subtitle: "查看并移除同账号的其它设备"
            trailing: tile.countText
            onClicked: card.openDevices()
        }
        EntryRow {
            objectName: "historyEntry"
            iconName: "history"
            title: "历史计划"
            onClicked: card.pushPage(historyPage)
        }
        EntryRow {
            objectName: "archiveEntry"
            iconName: "inventory_2"
            title: "归档"
            onClicked: card.pushPage(archivedPage)
        }
    }
}
