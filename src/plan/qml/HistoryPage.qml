import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// What was done on each of the 90 days before today, by month, and this week's undated tasks;
// a done task slides left to be copied to today. Wide windows show the days on the left and the
// chosen one on the right.
Item {
    id: page
    objectName: "historyPage"

    readonly property alias history: history
    // The page fills the window, so its width is the window's width class.
    readonly property bool twoPanes: Breakpoints.isExpanded(width) && !history.empty
    // The day cards open in the single list, by date key; kept across rebuilds of the history.
    property var openDays: ({})
    readonly property string selectedKey: history.selectedKey
    readonly property string shownKey: history.shownKey

    function followChoice() {
        later.call(() => {
            if (page.twoPanes && history.selectedKey !== history.shownKey)
                history.selectedKey = history.shownKey
            else if (history.empty && history.selectedKey !== "")
                history.selectedKey = ""
        })
    }

    signal backRequested()

    HistoryPageController {
        id: history
        store: Services.store
        sync: Services.sync
    }

    // The choice follows the list after the frame: to the newest day when the chosen one is gone.
    onShownKeyChanged: followChoice()
    onTwoPanesChanged: followChoice()
    Component.onCompleted: followChoice()

    PageBar {
        id: appBar
        title: "历史计划"
        onBackRequested: page.backRequested()
    }

    component DayLabel: PlainText {
        color: Theme.primary
        font.pixelSize: Theme.fontBodySmall
        font.weight: Font.DemiBold
    }
    component Card: Rectangle {
        default property alias cardContent: cardColumn.data
        implicitHeight: cardColumn.implicitHeight
        radius: 16
        color: Theme.cardColor
        clip: true
        Column {
            id: cardColumn
            width: parent.width
        }
    }

    SwipeRowScope {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        EmptyState {
            objectName: "historyEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width, 820)
            visible: history.empty
            icon: "history"
            title: "还没有历史记录"
            subtitle: "完成的计划按日期保存"
        }

        // Narrow windows: one list, each day a card that opens on a tap.
        ResponsiveContent {
            anchors.fill: parent
            visible: !history.empty && !page.twoPanes

            // A card for every day: made only while the single list shows.
            Loader {
                active: !history.empty && !page.twoPanes
                // Up and down only: a sideways drag belongs to the rows.
                sourceComponent: Flickable {
                    id: single
                    objectName: "historyList"
                    clip: true
                    contentHeight: singleColumn.height
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: AppScrollBar {}
                    onMovementStarted: SwipeRowScope.closeAll()
                    KeepFocusInView { flickable: single }

                    Column {
                        id: singleColumn
                        width: single.width
                        padding: Theme.spacing2xl
                        spacing: Theme.spacingS

                        DayLabel {
                            visible: history.weekTasks.length > 0
                            text: "本周计划"
                        }
                        Card {
                            width: parent.width - 32
                            visible: history.weekTasks.length > 0
                            Repeater {
                                model: history.weekTasks
                                HistoryTile {
                                    required property var modelData
                                    width: parent.width
                                    task: modelData
                                    history: page.history
                                }
                            }
                        }
                        Repeater {
                            model: history.months
                            Column {
                                id: month
                                required property var modelData
                                width: parent.width - 32
                                spacing: Theme.spacingS
                                DayLabel {
                                    topPadding: Theme.spacingS
                                    text: month.modelData.label
                                }
                                Repeater {
                                    model: month.modelData.days
                                    Card {
                                        id: dayCard
                                        required property var modelData
                                        readonly property bool expanded: page.openDays[modelData.key] === true
                                        objectName: "historyDay-" + modelData.key
                                        width: month.width
                                        RowButton {
                                            objectName: "historyDayHeader"
                                            width: parent.width
                                            height: 56
                                            onClicked: {
                                                const open = Object.assign({}, page.openDays)
                                                open[dayCard.modelData.key] = !dayCard.expanded
                                                page.openDays = open
                                            }
                                            contentItem: RowLayout {
                                                ColumnLayout {
                                                    Layout.fillWidth: true
                                                    spacing: Theme.spacing3xs
                                                    PlainText {
                                                        text: dayCard.modelData.title
                                                        color: Theme.onSurface
                                                        font.pixelSize: Theme.fontBody
                                                    }
                                                    PlainText {
                                                        text: "完成 " + dayCard.modelData.count + "/" + dayCard.modelData.tasks.length
                                                        color: Theme.onSurfaceVariant
                                                        font.pixelSize: Theme.fontLabel
                                                    }
                                                }
                                                MaterialIcon {
                                                    name: dayCard.expanded ? "expand_less" : "expand_more"
                                                    color: Theme.onSurfaceVariant
                                                }
                                            }
                                        }
                                        Repeater {
                                            model: dayCard.expanded ? dayCard.modelData.tasks : []
                                            HistoryTile {
                                                required property var modelData
                                                width: dayCard.width
                                                task: modelData
                                                history: page.history
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Wide windows: the days on the left, the chosen one on the right.
        RowLayout {
            anchors.fill: parent
            visible: page.twoPanes
            spacing: 0

            ListView {
                id: days
                objectName: "historyDays"
                Layout.preferredWidth: 320
                Layout.fillHeight: true
                clip: true
                spacing: Theme.spacingXs
                topMargin: Theme.spacingL
                bottomMargin: Theme.spacingL
                ScrollBar.vertical: AppScrollBar {}
                model: {
                    const entries = []
                    if (history.weekTasks.length > 0)
                        entries.push({key: "week", title: "本周计划", subtitle: history.weekTasks.length + " 项",
                                      section: "", icon: "date_range"})
                    for (const month of history.months)
                        for (const day of month.days)
                            entries.push({key: day.key, title: day.title, subtitle: "完成 " + day.count + " 项",
                                          section: month.label, icon: ""})
                    return entries
                }
                section.property: "section"
                section.delegate: DayLabel {
                    required property string section
                    leftPadding: Theme.spacing3xl
                    topPadding: Theme.spacingS
                    bottomPadding: Theme.spacing2xs
                    text: section
                }
                delegate: RowButton {
                    id: entry
                    required property var modelData
                    readonly property bool chosen: modelData.key === page.shownKey
                    objectName: "historyEntry-" + modelData.key
                    x: 12
                    width: ListView.view.width - 24
                    height: 60
                    highlighted: chosen
                    background: Rectangle {
                        radius: 14
                        color: entry.chosen ? Theme.secondaryContainer : Theme.cardColor
                    }
                    onClicked: history.selectedKey = modelData.key
                    contentItem: RowLayout {
                        spacing: Theme.spacingL
                        MaterialIcon {
                            visible: entry.modelData.icon !== ""
                            Layout.preferredWidth: 24
                            name: entry.modelData.icon || "date_range"
                            color: Theme.primary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing3xs
                            PlainText {
                                text: entry.modelData.title
                                color: Theme.onSurface
                                font.pixelSize: Theme.fontBody
                            }
                            PlainText {
                                text: entry.modelData.subtitle
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontLabel
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Theme.outlineVariant
            }
            Flickable {
                id: detail
                objectName: "historyDetail"
                readonly property var shown: history.shown
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: detailColumn.height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: AppScrollBar {}
                onMovementStarted: SwipeRowScope.closeAll()
                KeepFocusInView { flickable: detail }

                Column {
                    id: detailColumn
                    width: detail.width
                    padding: Theme.spacing4xl
                    spacing: Theme.spacingXs
                    PlainText {
                        objectName: "historyDetailTitle"
                        text: detail.shown.title || ""
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontTitle
                        font.bold: true
                    }
                    PlainText {
                        text: detail.shown.subtitle || ""
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                        bottomPadding: Theme.spacingM
                    }
                    Card {
                        width: parent.width - 48
                        Repeater {
                            model: detail.shown.tasks || []
                            HistoryTile {
                                required property var modelData
                                width: parent.width
                                task: modelData
                                history: page.history
                            }
                        }
                    }
                }
            }
        }
    }

    Later {
        id: later
    }
}
