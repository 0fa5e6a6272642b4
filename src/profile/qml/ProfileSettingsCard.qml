import QtQuick
import QtQuick.Controls
// Named apart, so that the controls stay the application style's rather than Material's own.
import QtQuick.Controls.Material as MaterialStyle
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import Veyra.Profile

// Every setting of the application and the general entries, in titled sections. The switches
// write through their owners (SettingsCardController); the data operations, the journal key, the
// update check and the build information belong to the page, which the card asks through its
// signals.
Rectangle {
    id: card
    objectName: "settingsCard"

    // Where the pages are pushed: the window's root navigator unless a host gives another.
    property var navigator: ApplicationWindow.window ? ApplicationWindow.window.rootNavigator : null // qmllint disable type
    property var sync: Services.sync
    property string versionText: "…"
    readonly property alias controller: settings

    signal journalKeyRequested()
    signal clearCachesRequested()
    signal restoreInitialDataRequested()
    signal checkUpdateRequested()
    signal buildInfoRequested()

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
        // The count follows renames and removals. Connected to the tile's own counter, so that
        // the connection goes with the tile: the window's teardown may take the card first.
        if (page)
            page.StackView.removed.connect(devicesTile.counter.load)
    }
    function openBackground() {
        return Sheets.openPopup(card, Qt.resolvedUrl("BackgroundSheet.qml"), {})
    }
    function openAi() {
        const sheet = Sheets.openPopup(card, Qt.resolvedUrl("AiSettingsSheet.qml"), {})
        if (sheet)
            sheet.finished.connect(() => {
                if (settings)
                    settings.refreshAi()
            })
        return sheet
    }

    implicitHeight: sections.implicitHeight + 16
    radius: 16
    color: Theme.surfaceContainerLow
    MaterialStyle.Material.accent: Theme.primary

    SettingsCardController {
        id: settings
        services: Services
    }
    UpdateDownload { id: download }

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

    component CardTitle: PlainText {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacing2xl
        Layout.rightMargin: Theme.spacing2xl
        Layout.topMargin: Theme.spacingL
        Layout.bottomMargin: Theme.spacing2xs
        color: Theme.primary
        font.pixelSize: Theme.fontCaption
        font.weight: Font.DemiBold
    }
    component SectionDivider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacing2xl
        Layout.rightMargin: Theme.spacing2xl
        Layout.topMargin: Theme.spacing2xs
        Layout.preferredHeight: 1
        color: Theme.outlineVariant
    }
    // A row with an icon, a title and a line under it; a chevron unless it acts at once.
    component EntryRow: RowButton {
        id: entry
        property string iconName
        property string title
        property string subtitle
        property string trailing
        property bool chevron: true
        Layout.fillWidth: true
        leftPadding: Theme.spacing2xl
        rightPadding: Theme.spacingL
        contentItem: RowLayout {
            spacing: Theme.spacingL
            MaterialIcon { name: entry.iconName; size: 22; color: Theme.primary; Layout.preferredWidth: 22 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing3xs
                PlainText {
                    Layout.fillWidth: true
                    text: entry.title
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBody
                    elide: Text.ElideRight
                }
                PlainText {
                    objectName: "entrySubtitle"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: entry.subtitle
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    elide: Text.ElideRight
                }
            }
            PlainText {
                objectName: "entryTrailing"
                visible: text !== ""
                text: entry.trailing
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
            }
            MaterialIcon {
                visible: entry.chevron
                name: "chevron_right"
                size: 20
                color: Theme.onSurfaceVariant
                Layout.preferredWidth: 20
            }
        }
    }
    // The entry of the devices signed in to the account, with their count; nothing without an
    // account.
    component DevicesTile: EntryRow {
        id: tile
        property alias sync: devices.sync
        readonly property alias counter: devices
        visible: devices.shown
        iconName: "devices"
        title: "登录的设备"
        subtitle: "查看并移除同账号的其它设备"
        trailing: devices.countText
        DevicesTileController {
            id: devices
            inView: tile.visible && tile.Window.active
        }
    }
    // A setting that is on or off; a click anywhere on the row switches it.
    component SwitchRow: RowButton {
        id: row
        property string iconName
        property string title
        property string subtitle
        property bool on
        signal switched(bool value)
        readonly property alias toggle: toggle
        Layout.fillWidth: true
        leftPadding: Theme.spacing2xl
        rightPadding: Theme.spacingS
        onClicked: {
            switched(!on)
            // A second click would switch it back.
            DoubleClickGuard.contentMoved()
        }
        contentItem: RowLayout {
            spacing: Theme.spacingL
            MaterialIcon { name: row.iconName; size: 22; color: Theme.primary; Layout.preferredWidth: 22 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing3xs
                PlainText {
                    Layout.fillWidth: true
                    text: row.title
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBody
                    elide: Text.ElideRight
                }
                PlainText {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: row.subtitle
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    elide: Text.ElideRight
                }
            }
            Switch {
                id: toggle
                objectName: "toggle"
                checked: row.on
                enabled: row.enabled
                focusPolicy: Qt.NoFocus
                Accessible.name: row.title
                // The shown value follows the owner, not the click.
                onToggled: {
                    const value = checked
                    checked = Qt.binding(() => row.on)
                    row.switched(value)
                }
            }
        }
    }

    ColumnLayout {
        id: sections
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacing2xs
        spacing: 0

        CardTitle { text: "外观" }
        EntryRow {
            objectName: "backgroundEntry"
            iconName: "wallpaper"
            title: "自定义背景"
            subtitle: settings.backgroundSubtitle
            onClicked: card.openBackground()
        }
        SwitchRow {
            objectName: "darkModeSwitch"
            iconName: "dark_mode"
            title: "深色模式"
            on: settings.darkMode
            onSwitched: value => settings.setDarkMode(value)
        }
        SectionDivider {}

        CardTitle { text: "天气" }
        SwitchRow {
            objectName: "preciseWeatherSwitch"
            iconName: "my_location"
            title: "天气用设备定位"
            subtitle: "关闭后按网络定位"
            on: settings.preciseWeather
            onSwitched: value => settings.setPreciseWeather(value)
        }
        SectionDivider {}

        CardTitle { text: "桌面" }
        SwitchRow {
            objectName: "launchAtStartupSwitch"
            iconName: "power_settings_new"
            title: "开机自动启动"
            subtitle: "登录桌面后自动打开 Veyra"
            enabled: settings.desktopLoaded
            on: settings.launchAtStartup
            onSwitched: value => settings.setLaunchAtStartup(value)
        }
        SwitchRow {
            objectName: "glassSwitch"
            iconName: "blur_on"
            title: "窗口毛玻璃"
            subtitle: settings.glassSubtitle
            enabled: settings.desktopLoaded
            on: settings.glass
            onSwitched: value => settings.setGlass(value)
        }
        RowLayout {
            objectName: "glassStrengthRow"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing2xl
            Layout.rightMargin: Theme.spacing2xl
            Layout.topMargin: Theme.spacing2xs
            Layout.bottomMargin: Theme.spacing2xs
            spacing: Theme.spacingL
            MaterialIcon { name: "opacity"; size: 22; color: Theme.primary; Layout.preferredWidth: 22 }
            PlainText {
                Layout.fillWidth: true
                text: "浓度"
                color: Theme.onSurface
                font.pixelSize: Theme.fontBody
            }
            Row {
                objectName: "glassStrength"
                spacing: Theme.spacing2xs
                Repeater {
                    model: ["清晰", "标准", "通透"]
                    AbstractButton {
                        id: segment
                        required property int index
                        required property string modelData
                        readonly property bool selected: settings.glassStrength === index
                        objectName: "glassStrength-" + index
                        text: modelData
                        implicitWidth: Math.max(52, label.implicitWidth + 24)
                        implicitHeight: 32
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: text
                        Accessible.checked: selected
                        onClicked: settings.setGlassStrength(index)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: PlainText {
                            id: label
                            text: segment.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
                            font.pixelSize: Theme.fontCaption
                        }
                        background: Rectangle {
                            color: segment.selected ? Theme.secondaryContainer : "transparent"
                            border.width: segment.visualFocus ? 2 : 1
                            border.color: segment.visualFocus ? Theme.primary : Theme.outlineVariant
                            radius: height / 2
                        }
                    }
                }
            }
        }
        SwitchRow {
            objectName: "minimizeToTraySwitch"
            iconName: "move_to_inbox"
            title: "关闭窗口时最小化到托盘"
            subtitle: settings.minimizeToTraySubtitle
            enabled: settings.desktopLoaded && settings.trayAvailable
            on: settings.minimizeToTray && settings.trayAvailable
            onSwitched: value => settings.setMinimizeToTray(value)
        }
        SectionDivider {}

        CardTitle { text: "通用" }
        EntryRow {
            objectName: "aiEntry"
            iconName: "auto_awesome"
            title: "AI 助手"
            subtitle: settings.aiSubtitle
            onClicked: {
                settings.selectionFeedback()
                card.openAi()
            }
        }
        DevicesTile {
            id: devicesTile
            objectName: "devicesEntry"
            sync: card.sync
            onClicked: card.openDevices()
        }
        EntryRow {
            objectName: "historyEntry"
            iconName: "history"
            title: "历史计划"
            onClicked: card.pushPage(historyPage)
        }
        EntryRow {
            objectName: "journalKeyEntry"
            iconName: "key"
            title: "备份密钥与恢复码"
            onClicked: card.journalKeyRequested()
        }
        EntryRow {
            objectName: "archiveEntry"
            iconName: "inventory_2"
            title: "归档"
            onClicked: card.pushPage(archivedPage)
        }
        EntryRow {
            objectName: "clearCacheEntry"
            iconName: "cleaning_services"
            title: "清除本地缓存"
            chevron: false
            onClicked: card.clearCachesRequested()
        }
        EntryRow {
            objectName: "restoreInitialEntry"
            iconName: "restart_alt"
            title: "恢复初始数据"
            chevron: false
            onClicked: card.restoreInitialDataRequested()
        }
        SectionDivider {}
        EntryRow {
            objectName: "checkUpdateTile"
            iconName: "system_update_alt"
            title: "检查更新"
            subtitle: download.phase === "downloading" ? download.downloadTitle + " · " + download.progressText
                    : download.readyToInstall ? download.installLabel
                    : "v" + card.versionText
            onClicked: card.checkUpdateRequested()
        }
        EntryRow {
            objectName: "buildInfoEntry"
            iconName: "info"
            title: "版本详情"
            onClicked: card.buildInfoRequested()
        }
    }
}
