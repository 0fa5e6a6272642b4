import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// The shared view components side by side, in the states a person wants to judge: a reorderable
// list with its pill open, the list sheet, a row half burnt, the wavy progress, the empty state, a
// swipe row with its pane open, a toast and a partner banner. One column on narrow windows, three
// on wide ones.
ApplicationWindow {
    id: window
    title: "Veyra"
    width: 1280
    height: 900
    visible: true

    font.family: "Noto Sans CJK SC"
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    color: Theme.pageBackground

    readonly property int columns: width >= 1000 ? 3 : 1
    readonly property real cardWidth: (width - 16 * (columns + 1)) / columns

    component Card: Rectangle {
        default property alias content: body.data
        property string title
        width: window.cardWidth
        height: heading.height + body.childrenRect.y + body.childrenRect.height + 40
        radius: 20
        color: Theme.surfaceContainerLow
        Text {
            id: heading
            x: 16
            y: 14
            text: parent.title
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBodySmall
            font.bold: true
        }
        Item {
            id: body
            x: 16
            y: heading.y + heading.height + 12
            width: parent.width - 32
        }
    }

    SwipeRowScope {
        anchors.fill: parent

        Flow {
            x: 16
            y: 16
            width: parent.width - 32
            spacing: Theme.spacing2xl

            Card {
                title: "新建与编辑"
                EntitySheet {
                    width: parent.width
                    title: "新建清单"
                    hint: "清单名称"
                    initialName: "周末采购"
                    suggestions: ["购物", "旅行", "读书"]
                    showShared: true
                    initialShared: true
                }
            }

            Card {
                title: "删除时的燃烧"
                Column {
                    width: parent.width
                    spacing: Theme.spacingS
                    Repeater {
                        model: [0, 0.3, 0.55]
                        delegate: BurnEffect {
                            required property real modelData
                            width: parent.width
                            height: 52
                            progress: modelData
                            Rectangle {
                                width: parent.width
                                height: 52
                                radius: 14
                                color: Theme.surfaceContainer
                                Text {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "取快递"
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontBodyLarge
                                }
                            }
                        }
                    }
                }
            }

            Card {
                title: "波浪进度"
                Column {
                    width: parent.width
                    spacing: Theme.spacing2xl
                    M3EWavyProgress { width: parent.width; height: 5; value: 0.25 }
                    M3EWavyProgress { width: parent.width; height: 6; value: 0.6 }
                    M3EWavyProgress { width: parent.width; height: 8; value: 1; color: Theme.tertiary }
                }
            }

            Card {
                title: "空状态"
                EmptyState {
                    width: parent.width
                    height: 260
                    icon: "inbox"
                    title: "还没有清单"
                    subtitle: "点下面的按钮新建一个，购物、旅行、读书都可以"
                    action: Button { text: "新建清单"; highlighted: true }
                }
            }

            Card {
                title: "侧滑操作"
                Column {
                    width: parent.width
                    spacing: Theme.spacingS
                    Repeater {
                        model: [
                            {text: "周五交报告", side: SwipePane.Start},
                            {text: "预约牙医，下周二上午十点", side: SwipePane.End, group: "gallery"},
                            {text: "浇花", side: SwipePane.None},
                        ]
                        delegate: SwipeActionRow {
                            id: swipeRow
                            required property var modelData
                            width: parent.width
                            group: modelData.group || "lumaren"
                            startExtent: 0.36
                            startActions: [
                                M3SlideAction {
                                    icon: "star"; label: "星标"
                                    background: Theme.secondaryContainer; foreground: Theme.onSecondaryContainer
                                },
                                M3SlideAction {
                                    icon: "archive"; label: "归档"
                                    background: Theme.tertiaryContainer; foreground: Theme.onTertiaryContainer
                                }
                            ]
                            endActions: [
                                M3SlideAction {
                                    icon: "local_fire_department"; label: "删除"
                                    background: Theme.errorContainer; foreground: Theme.onErrorContainer
                                }
                            ]
                            Rectangle {
                                width: swipeRow.width
                                implicitHeight: 56
                                radius: 14 * Math.min(1, swipeRow.slideFraction / 0.22)
                                color: Theme.surfaceContainerHigh
                                Text {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: swipeRow.modelData.text
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontBodyLarge
                                }
                            }
                            Component.onCompleted: pane.open(modelData.side)
                        }
                    }
                }
            }

            Card {
                title: "顶部提示与伙伴横幅"
                Column {
                    width: parent.width
                    spacing: Theme.spacingL
                    TopToastCard {
                        width: parent.width
                        message: "已添加到今天"
                        actionLabel: "撤销"
                        leaving: false
                    }
                    TopToastCard {
                        width: parent.width
                        message: "已有同名「购物」"
                        actionLabel: ""
                        leaving: false
                    }
                    PartnerBanner {
                        width: parent.width
                        bannerId: 1
                        title: "TA 评价了你的计划"
                        body: "「晚上跑步 5 公里」：加油！"
                        avatar: 0
                        avatarPath: ""
                        closing: false
                    }
                }
            }
            Card {
                title: "拖动排序与操作条"
                // The pill shows above the pressed row: the card leaves it room.
                width: window.width - 32
                MagnetReorder {
                    id: reorder
                    y: 110
                    width: window.columns > 1 ? parent.width / 3 : parent.width
                    spacing: Theme.spacingS
                    model: ["买牛奶", "给妈妈打电话\n顺便问问周末的安排", "整理书架", "晚上跑步 5 公里"]
                    actionsFor: index => [
                        {icon: "star", label: "星标", onTap: () => {}},
                        {icon: "edit", label: "编辑", onTap: () => {}},
                        {icon: "archive", label: "归档", onTap: () => {}},
                        {icon: "delete", label: "删除", color: Theme.error, onTap: () => {}},
                    ]
                    delegate: Rectangle {
                        required property string modelData
                        width: reorder.width
                        implicitHeight: label.implicitHeight + 24
                        radius: 14
                        color: Theme.surfaceContainer
                        Text {
                            id: label
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBodyLarge
                        }
                    }
                }
            }
        }
    }

    // The pill of the list's first row, as a long press opens it.
    Timer {
        interval: 300
        running: true
        onTriggered: reorder._showPill(0, Qt.point(40, 20))
    }
}
