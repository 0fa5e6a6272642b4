import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "更新日志": the changes of every version as the application ships them, with one chip per major
// version. A full page over the window; the back button and Esc return.
FullPagePopup {
    id: page
    objectName: "changelogPage"

    signal finished(var result)

    property alias source: changelog.source
    readonly property alias controller: changelog

    onClosed: finished(undefined)
    background: Rectangle { color: Theme.surface }

    ChangelogController { id: changelog }

    contentItem: Item {
        Rectangle {
            id: appBar
            width: parent.width
            height: 64
            color: Theme.appBarBackground
            Component.onCompleted: TopToast.keepFree(appBar)

            ToolButton {
                id: back
                objectName: "changelogBack"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingS
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
                onClicked: page.close()
            }
            PlainText {
                anchors.left: back.right
                anchors.leftMargin: Theme.spacingS
                anchors.verticalCenter: parent.verticalCenter
                text: "更新日志"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitle
                font.bold: true
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: changelog.status === ChangelogController.Loading
            running: visible
        }
        PlainText {
            objectName: "changelogFailed"
            anchors.centerIn: parent
            visible: changelog.status === ChangelogController.Failed
            text: "日志加载失败"
            color: Theme.error
            font.pixelSize: Theme.fontBody
        }

        ColumnLayout {
            visible: changelog.status === ChangelogController.Loaded
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 820)
            spacing: Theme.spacingS

            ListView {
                id: chipRow
                objectName: "changelogChips"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingL
                Layout.leftMargin: Theme.spacing2xl
                Layout.rightMargin: Theme.spacing2xl
                implicitHeight: 36
                orientation: ListView.Horizontal
                spacing: Theme.spacingS
                clip: true
                model: changelog.chips
                delegate: FormChip {
                    required property var modelData
                    objectName: "chip-" + modelData.key
                    text: modelData.label
                    selected: modelData.selected
                    onClicked: changelog.major = modelData.key
                }
            }

            ScrollView {
                id: scroller
                objectName: "changelogScroller"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                ScrollBar.vertical: AppScrollBar {}

                Rectangle {
                    width: scroller.availableWidth - 32
                    x: 16
                    implicitHeight: blocks.implicitHeight + 32
                    radius: 16
                    color: Theme.surfaceContainerLow

                    Column {
                        id: blocks
                        objectName: "changelogBlocks"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: Theme.spacing3xs

                        Repeater {
                            model: changelog.blocks
                            delegate: Loader {
                                required property var modelData
                                required property int index
                                width: blocks.width
                                sourceComponent: modelData.kind === "heading" ? heading : bullet
                                // Each kind's delegate reads the block through its loader.
                                readonly property var block: modelData
                                readonly property bool first: index === 0
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: heading
        Item {
            id: headingItem
            // The delegate's Loader, which carries the block.
            readonly property var loader: parent
            implicitHeight: headingText.implicitHeight + (loader && loader.first ? 0 : 10)
            PlainText {
                id: headingText
                objectName: "changelogHeading"
                anchors.bottom: parent.bottom
                width: parent.width
                text: headingItem.loader ? headingItem.loader.block.text : ""
                color: Theme.primary
                font.pixelSize: Theme.fontBodySmall
                font.bold: true
                wrapMode: Text.Wrap
            }
        }
    }
    Component {
        id: bullet
        Item {
            id: bulletItem
            // The spans of the block its delegate's Loader carries.
            readonly property var loader: parent
            readonly property var spans: loader ? loader.block.spans : []
            implicitHeight: spansFlow.implicitHeight + 2
            Rectangle {
                x: 4
                y: 9
                width: 4
                height: 4
                radius: 2
                color: Theme.onSurfaceVariant
            }
            // One run per span: the bold ones in the text colour, the rest muted.
            Flow {
                id: spansFlow
                objectName: "changelogBullet"
                x: 16
                y: 2
                width: parent.width - 16
                Repeater {
                    model: bulletItem.spans
                    delegate: PlainText {
                        required property var modelData
                        text: modelData.text
                        color: modelData.bold ? Theme.onSurface : Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontBodySmall
                        font.weight: modelData.bold ? Font.DemiBold : Font.Normal
                        lineHeight: Theme.lineHeightRelaxed
                        wrapMode: Text.Wrap
                        width: Math.min(implicitWidth, spansFlow.width)
                    }
                }
            }
        }
    }
}
