import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "开源许可": the application's own licence, then the components it is built from grouped by
// licence; a component's row opens its notices and licence texts as the system keeps them. A full
// page over the window; the back button and Esc return.
FullPagePopup {
    id: page
    objectName: "licensesPage"

    signal finished(var result)

    readonly property alias model: licenses

    onClosed: finished(undefined)
    background: Rectangle { color: Theme.surface }

    LicensesModel { id: licenses }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 16
        color: Theme.surfaceContainerLow
        ColumnLayout {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
        }
    }
    component CardTitle: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurface
        font.pixelSize: 15
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    component CardText: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurfaceVariant
        font.pixelSize: 13
        lineHeight: 1.6
        wrapMode: Text.Wrap
    }

    contentItem: Item {
        Rectangle {
            id: appBar
            width: parent.width
            height: 64
            color: Theme.appBarBackground

            ToolButton {
                id: back
                objectName: "licensesBack"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                Accessible.name: "返回"
                contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
                onClicked: page.close()
            }
            PlainText {
                anchors.left: back.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "开源许可"
                color: Theme.onSurface
                font.pixelSize: 20
                font.bold: true
            }
        }

        ResponsiveContent {
            anchors.top: appBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            Flickable {
                id: scroller
                objectName: "licensesScroller"
                clip: true
                contentHeight: body.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: AppScrollBar {}

                ColumnLayout {
                    id: body
                    x: 16
                    width: scroller.width - 32
                    spacing: 12

                    Item { implicitHeight: 4 }

                    Card {
                        objectName: "ownLicenseCard"
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            MaterialIcon { name: "public"; size: 22; color: Theme.primary }
                            CardTitle { text: "开源许可" }
                        }
                        CardText {
                            objectName: "ownLicenseText"
                            text: licenses.ownLicenseText
                        }
                    }

                    Card {
                        objectName: "licenseSummaryCard"
                        CardTitle { text: "许可说明" }
                        CardText {
                            objectName: "licenseSummary"
                            text: licenses.summaryText
                        }
                    }

                    Repeater {
                        model: licenses
                        delegate: ColumnLayout {
                            id: group
                            required property int index
                            required property string license
                            required property string heading
                            required property string explanation
                            required property var components
                            objectName: "licenseGroup-" + license
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            spacing: 6

                            PlainText {
                                objectName: "licenseHeading"
                                Layout.fillWidth: true
                                text: group.heading
                                color: Theme.primary
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "licenseExplanation"
                                Layout.fillWidth: true
                                text: group.explanation
                                color: Theme.onSurfaceVariant
                                font.pixelSize: 12
                                lineHeight: 1.5
                                wrapMode: Text.Wrap
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: rows.implicitHeight
                                radius: 16
                                color: Theme.surfaceContainerLow

                                ColumnLayout {
                                    id: rows
                                    width: parent.width
                                    spacing: 0

                                    Repeater {
                                        model: group.components
                                        delegate: ColumnLayout {
                                            id: component
                                            required property int index
                                            required property var modelData
                                            property bool expanded: false
                                            Layout.fillWidth: true
                                            spacing: 0

                                            Rectangle {
                                                visible: component.index > 0
                                                Layout.fillWidth: true
                                                Layout.leftMargin: 16
                                                Layout.rightMargin: 16
                                                implicitHeight: 1
                                                color: Theme.outlineVariant
                                            }
                                            ItemDelegate {
                                                objectName: "licenseRow-" + component.modelData.name
                                                Layout.fillWidth: true
                                                Accessible.name: component.modelData.name
                                                onClicked: component.expanded = !component.expanded
                                                contentItem: RowLayout {
                                                    spacing: 8
                                                    ColumnLayout {
                                                        Layout.fillWidth: true
                                                        spacing: 2
                                                        PlainText {
                                                            Layout.fillWidth: true
                                                            text: component.modelData.name
                                                            color: Theme.onSurface
                                                            font.pixelSize: 14
                                                            font.weight: Font.DemiBold
                                                            elide: Text.ElideRight
                                                        }
                                                        PlainText {
                                                            Layout.fillWidth: true
                                                            text: component.modelData.subtitle
                                                            color: Theme.onSurfaceVariant
                                                            font.pixelSize: 12
                                                            wrapMode: Text.Wrap
                                                        }
                                                    }
                                                    MaterialIcon {
                                                        name: component.expanded ? "expand_less" : "expand_more"
                                                        size: 20
                                                    }
                                                }
                                            }
                                            // The system's copyright files, as they stand.
                                            PlainText {
                                                objectName: "licenseText"
                                                visible: component.expanded
                                                Layout.fillWidth: true
                                                Layout.leftMargin: 16
                                                Layout.rightMargin: 16
                                                Layout.bottomMargin: 12
                                                text: component.expanded
                                                      ? licenses.licenseText(group.index, component.index) : ""
                                                color: Theme.onSurfaceVariant
                                                font.pixelSize: 11
                                                lineHeight: 1.4
                                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    PlainText {
                        objectName: "licensesClosing"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 24
                        horizontalAlignment: Text.AlignHCenter
                        text: "完整许可文本见各组件的源码仓库"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
