import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Habits

// One habit's statistics, its last year as a heatmap and every record, for the user's own habit
// or the partner's; the page only reads. A recorded day chosen on the heatmap or in the list is
// named above the heatmap until a while after the last choice.
Item {
    id: page

    property alias habitId: detail.habitId
    property alias partner: detail.partner
    property var sync: Services.sync
    readonly property alias controller: detail
    // The heatmap's scrolling grid (a Flickable with scrollToColumn()), once the list has made its
    // header.
    property var _grid: null

    signal backRequested()

    // Centres a heatmap column (a week of the last year) in view; a day outside gives -1, which
    // moves nothing, and so does a grid that is not laid out yet.
    function _scrollToColumn(column) {
        if (column >= 0 && _grid && _grid.width > 0)
            _grid.scrollToColumn(column);
    }

    objectName: "habitDetailPage"

    // Esc goes back wherever the focus lies on the page.
    Shortcut {
        sequence: "Esc"
        enabled: page.visible && page.StackView.status === StackView.Active
        onActivated: page.backRequested()
    }

    HabitDetailController {
        id: detail
        store: Services.store
        sync: page.sync
    }

    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground
        Component.onCompleted: TopToast.keepFree(appBar)

        ToolButton {
            id: back
            objectName: "detailBack"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.text: "返回"
            ToolTip.visible: hovered
            contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
            onClicked: page.backRequested()
        }
        PlainText {
            objectName: "detailTitle"
            anchors.left: back.right
            anchors.right: parent.right
            anchors.leftMargin: Theme.spacingS
            anchors.rightMargin: Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            text: detail.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitle
            font.bold: true
        }
    }

    component Card: Rectangle {
        default property alias cardContent: cardColumn.data
        width: parent ? parent.width : 0
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 20
        color: Theme.cardColor

        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.spacing2xl
            spacing: Theme.spacingL
        }
    }

    component CardTitle: PlainText {
        color: Theme.onSurface
        font.pixelSize: Theme.fontBodyLarge
        font.weight: Font.DemiBold
    }

    // The records can be years long: the page is one list of them, with the cards above them as
    // its header, so only the rows in view are made.
    // Tab walks the records too, which the list makes as they come into view.
    KeepFocusInView { flickable: body }

    ListView {
        id: body
        objectName: "detailBody"
        readonly property real columnWidth: Math.min(width, 820) - 32
        readonly property real columnX: (width - columnWidth) / 2
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}
        model: detail.records

        header: Column {
            x: body.columnX
            width: body.columnWidth
            topPadding: Theme.spacing2xs
            spacing: Theme.spacingL

            // The habit itself.
            Card {
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingL
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 12
                        color: Qt.rgba(detail.habitColor.r, detail.habitColor.g, detail.habitColor.b, 0.14)
                        MaterialIcon {
                            anchors.centerIn: parent
                            name: "repeat"
                            size: 22
                            color: detail.habitColor
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            objectName: "detailName"
                            Layout.fillWidth: true
                            text: detail.name
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontSubtitle
                            font.bold: true
                        }
                        PlainText {
                            visible: detail.time.length > 0
                            text: detail.time
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontBodySmall
                        }
                    }
                }
            }

            Card {
                objectName: "statsCard"
                CardTitle { text: "统计" }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 3
                    rowSpacing: Theme.spacingL
                    columnSpacing: Theme.spacingS
                    Repeater {
                        model: detail.statCells
                        delegate: Column {
                            required property var modelData
                            objectName: "stat-" + modelData.label
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: Theme.spacing3xs
                            PlainText {
                                objectName: "statValue"
                                text: parent.modelData.value
                                color: Theme.primary
                                font.pixelSize: Theme.fontFigure
                                font.bold: true
                            }
                            PlainText {
                                text: parent.modelData.label
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontLabel
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "heatmapCard"
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 32
                    CardTitle {
                        objectName: "heatmapTitle"
                        Layout.fillWidth: true
                        text: detail.heatmapTitle
                        elide: Text.ElideRight
                    }
                    ToolButton {
                        objectName: "clearSelection"
                        visible: detail.selectedKey.length > 0
                        implicitWidth: 32
                        implicitHeight: 32
                        ToolTip.text: "关闭"
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon { name: "close"; size: 18 }
                        onClicked: detail.select("")
                    }
                }
                Flickable {
                    id: grid
                    objectName: "heatmapScroll"
                    Layout.fillWidth: true
                    // Room below the cells for the scroll bar.
                    Layout.preferredHeight: cells.height + 14
                    contentWidth: cells.width
                    contentHeight: cells.height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.horizontal: AppScrollBar {}
                    // Once laid out, the current week is in view.
                    onWidthChanged: if (!scrollTo.running) contentX = Math.max(0, contentWidth - width)
                    Component.onCompleted: page._grid = grid

                    HabitHeatmapItem {
                        id: cells
                        objectName: "heatmapCells"
                        width: implicitWidth
                        height: implicitHeight
                        controller: detail
                        doneColor: detail.habitColor
                        missColor: Theme.errorContainer
                        noneColor: Theme.surfaceContainerHighest
                        selectionColor: Theme.onSurface

                        TapHandler {
                            objectName: "heatmapTap"
                            onTapped: eventPoint => {
                                const key = detail.recordedKeyAt(eventPoint.position.x, eventPoint.position.y);
                                if (key.length > 0)
                                    detail.toggleCell(key);
                            }
                        }
                    }

                    NumberAnimation {
                        id: scrollTo
                        objectName: "heatmapScrollAnimation"
                        target: grid
                        property: "contentX"
                        duration: 320
                        easing.type: Easing.OutCubic
                    }
                    function scrollToColumn(column) {
                        scrollTo.to = detail.scrollOffsetFor(column, width);
                        scrollTo.restart();
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    PlainText { text: "12 个月前"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.fontMicro }
                    Item { Layout.fillWidth: true }
                    PlainText { text: "今天"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.fontMicro }
                }
            }

            // The top of the history card; its rows follow as the list's rows.
            Rectangle {
                width: parent.width
                height: historyTop.implicitHeight + 24
                radius: 20
                color: Theme.cardColor
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 20
                    color: Theme.cardColor
                }
                Column {
                    id: historyTop
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: Theme.spacingL
                    CardTitle {
                        objectName: "historyTitle"
                        text: detail.historyTitle
                    }
                    PlainText {
                        objectName: "noRecords"
                        visible: detail.records.count === 0
                        text: "还没有打卡记录"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                }
            }
        }

        delegate: Rectangle {
            id: recordSlot
            required property string dayKey
            required property string label
            required property bool done
            required property string stateText
            x: body.columnX
            width: body.columnWidth
            height: 40
            color: Theme.cardColor

            RowButton {
                id: recordRow
                objectName: "record-" + recordSlot.dayKey
                x: 8
                width: parent.width - 16
                height: parent.height
                background: Rectangle {
                    radius: 8
                    color: recordSlot.dayKey === detail.selectedKey
                           ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
                           : recordRow.hovered ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.04)
                                               : "transparent"
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingL
                    MaterialIcon {
                        visible: recordSlot.done
                        name: "check_circle"
                        size: 20
                        color: Theme.primary
                    }
                    MaterialIcon {
                        visible: !recordSlot.done
                        name: "cancel"
                        size: 20
                        color: Theme.error
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: recordSlot.label
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBodySmall
                    }
                    PlainText {
                        text: recordSlot.stateText
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                    }
                }
                onClicked: page._scrollToColumn(detail.pickRecord(recordSlot.dayKey))
            }
        }

        // The bottom of the history card.
        footer: Item {
            width: body.width
            height: 40
            Rectangle {
                x: body.columnX
                width: body.columnWidth
                height: 20
                radius: 20
                color: Theme.cardColor
                Rectangle {
                    width: parent.width
                    height: 10
                    color: Theme.cardColor
                }
            }
        }
    }
}
