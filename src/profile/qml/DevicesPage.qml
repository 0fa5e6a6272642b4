import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// The devices signed in to the account, as the server lists them: a tap renames one, "移除"
// signs another one out; pulling the list down loads it again.
Item {
    id: page
    objectName: "devicesPage"

    readonly property alias controller: devices
    property var sync: Services.sync

    // The open rename dialog, while one is open.
    property var renameDialog: null

    signal backRequested()

    function rename(deviceId, name) {
        if (devices.renaming || deviceId === "")
            return
        const dialog = Sheets.openPopup(page, Qt.resolvedUrl("NameDialog.qml"), {name: name})
        renameDialog = dialog
        if (dialog)
            dialog.finished.connect(result => {
                page.renameDialog = null
                if (typeof result === "string")
                    devices.rename(deviceId, result)
            })
    }

    DevicesController {
        id: devices
        sync: page.sync
        onDropConfirmationNeeded: (deviceId, title) => {
            dropDialog.deviceId = deviceId
            dropDialog.title = title
            dropDialog.open()
        }
    }
    Component.onCompleted: devices.load()

    PageBar {
        id: appBar
        title: "登录的设备"
        onBackRequested: page.backRequested()
    }

    ResponsiveContent {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            BusyIndicator {
                objectName: "devicesLoading"
                anchors.centerIn: parent
                visible: devices.loading
                running: visible
            }

            EmptyState {
                objectName: "devicesFailed"
                anchors.centerIn: parent
                width: parent.width
                visible: !devices.loading && devices.failed
                icon: "cloud_off"
                subtitle: devices.error !== "" ? devices.error : "加载失败，请检查网络后重试"
                action: DialogButton {
                    objectName: "devicesRetry"
                    text: "重试"
                    iconName: "refresh"
                    fillColor: Theme.secondaryContainer
                    textColor: Theme.onSecondaryContainer
                    onClicked: devices.load()
                }
            }

            EmptyState {
                objectName: "devicesEmpty"
                anchors.centerIn: parent
                width: parent.width
                visible: !devices.loading && !devices.failed && devices.devices.length === 0
                icon: "devices"
                title: "还没有登录的设备记录"
                subtitle: "在另一台设备登录同一账号后，这里会显示它"
            }

            ListView {
                id: list
                objectName: "deviceList"
                anchors.fill: parent
                visible: !devices.loading && !devices.failed && devices.devices.length > 0
                clip: true
                model: devices.devices
                ScrollBar.vertical: AppScrollBar {}
                // Pulled down past the top and let go: a quiet reload.
                onDragEnded: if (contentY < originY - 64) devices.load(true)

                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "device-" + modelData.deviceId
                    width: ListView.view.width
                    height: 64
                    onClicked: page.rename(modelData.deviceId, modelData.name)

                    contentItem: RowLayout {
                        spacing: Theme.spacing2xl
                        MaterialIcon {
                            objectName: "deviceIcon"
                            name: row.modelData.current ? "computer" : "devices"
                            color: row.modelData.current ? Theme.primary : Theme.onSurfaceVariant
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing3xs
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacingXs
                                PlainText {
                                    objectName: "deviceLabel"
                                    Layout.fillWidth: implicitWidth > width
                                    // Whole pixels: the layout rounds the width down, which would cut a name that fits.
                                    Layout.maximumWidth: Math.ceil(implicitWidth)
                                    Layout.fillHeight: false
                                    // Names are set on other devices: shown as they stand.
                                    text: row.modelData.label
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontBody
                                }
                                Rectangle {
                                    objectName: "currentBadge"
                                    visible: row.modelData.current
                                    radius: 6
                                    color: Theme.primaryContainer
                                    implicitWidth: badgeText.implicitWidth + 10
                                    implicitHeight: badgeText.implicitHeight + 4
                                    PlainText {
                                        id: badgeText
                                        anchors.centerIn: parent
                                        text: "这台"
                                        color: Theme.onPrimaryContainer
                                        font.pixelSize: Theme.fontMicro
                                    }
                                }
                                MaterialIcon {
                                    name: "edit"
                                    size: 14
                                    color: Theme.outline
                                }
                                Item { Layout.fillWidth: true }
                            }
                            PlainText {
                                objectName: "deviceAgo"
                                Layout.fillWidth: true
                                text: row.modelData.ago
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontLabel
                            }
                        }
                        DialogButton {
                            objectName: "dropDevice"
                            text: "移除"
                            textColor: row.modelData.current ? Theme.onSurfaceVariant : Theme.error
                            onClicked: devices.requestDrop(row.modelData.deviceId)
                        }
                    }

                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: Theme.outlineVariant
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: dropDialog
        property string deviceId
        objectName: "dropDeviceDialog"
        text: "移除后需重新登录才能同步"
        confirmText: "移除"
        destructive: true
        onFinished: result => {
            if (Dialogs.consents(result))
                devices.drop(deviceId)
        }
    }
}
