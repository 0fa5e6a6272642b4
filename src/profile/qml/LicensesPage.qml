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
            spacing: Theme.spacingS
        }
    }
    component CardTitle: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurface
        font.pixelSize: Theme.fontBodyLarge
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    component CardText: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontBodySmall
        lineHeight: Theme.lineHeightRelaxed
        wrapMode: Text.Wrap
    }

    contentItem: Item {
        Rectangle {
            id: appBar
            width: parent.width
            height: 64
            color: Theme.appBarBackground
            Component.onCompleted: TopToast.keepFree(appBar)

            ToolButton {
                id: back
                objectName: "licensesBack"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingS
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                Accessible.name: "返回"
                contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
                onClicked: page.close()
            }
            PlainText {
                anchors.left: back.right
                anchors.leftMargin: Theme.spacingS
                anchors.verticalCenter: parent.verticalCenter
                text: "开源许可"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitle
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
                    spacing: Theme.spacingL

                    Item { implicitHeight: 4 }

                    Card {
                        objectName: "ownLicenseCard"
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingS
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
                            Layout.topMargin: Theme.spacingS
                            spacing: Theme.spacingXs

                            PlainText {
                                objectName: "licenseHeading"
                                Layout.fillWidth: true
                                text: group.heading
                                color: Theme.primary
                                font.pixelSize: Theme.fontBodySmall
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "licenseExplanation"
                                Layout.fillWidth: true
                                text: group.explanation
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontCaption
                                lineHeight: Theme.lineHeightNormal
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
                                                Layout.leftMargin: Theme.spacing2xl
                                                Layout.rightMargin: Theme.spacing2xl
                                                implicitHeight: 1
                                                color: Theme.outlineVariant
                                            }
                                            ItemDelegate {
                                                objectName: "licenseRow-" + component.modelData.name
                                                Layout.fillWidth: true
                                                Accessible.name: component.modelData.name
                                                onClicked: {
                                                    component.expanded = !component.expanded;
                                                    // A second click would fold it again.
                                                    DoubleClickGuard.contentMoved();
                                                }
                                                contentItem: RowLayout {
                                                    spacing: Theme.spacingS
                                                    ColumnLayout {
                                                        Layout.fillWidth: true
                                                        spacing: Theme.spacing3xs
                                                        PlainText {
                                                            Layout.fillWidth: true
                                                            text: component.modelData.name
                                                            color: Theme.onSurface
                                                            font.pixelSize: Theme.fontBody
                                                            font.weight: Font.DemiBold
                                                            elide: Text.ElideRight
                                                        }
                                                        PlainText {
                                                            Layout.fillWidth: true
                                                            text: component.modelData.subtitle
                                                            color: Theme.onSurfaceVariant
                                                            font.pixelSize: Theme.fontCaption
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
                                                Layout.leftMargin: Theme.spacing2xl
                                                Layout.rightMargin: Theme.spacing2xl
                                                Layout.bottomMargin: Theme.spacingL
                                                text: component.expanded
                                                      ? licenses.licenseText(group.index, component.index) : ""
                                                color: Theme.onSurfaceVariant
                                                font.pixelSize: Theme.fontLabel
                                                lineHeight: Theme.lineHeightSnug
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
                        Layout.topMargin: Theme.spacingS
                        Layout.bottomMargin: Theme.spacing4xl
                        horizontalAlignment: Text.AlignHCenter
                        text: "完整许可文本见各组件的源码仓库"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
