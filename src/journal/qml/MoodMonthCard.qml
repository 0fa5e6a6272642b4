import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// "心情月历": a month per page, swiped sideways or stepped with the chevrons. Days with entries
// carry a dot in their mood's colour, days of featured milestones a smaller dot in the
// milestone's colour; a tap on a day up to today hands it to `dayTapped`.
Rectangle {
    id: card

    // The date key of the day shown in the editor; the card follows it to its month.
    property string selectedKey
    property alias controller: month

    signal dayTapped(string dateKey)

    readonly property real cellHeight: 42

    // Steps the pages by months, animated.
    function goMonth(delta) {
        stepAnimation.stop();
        stepAnimation.from = pages.contentX;
        stepAnimation.to = pages.contentX + delta * pages.width;
        stepAnimation.start();
    }
    function _jumpTo(index) {
        stepAnimation.stop();
        pages.positionViewAtIndex(index, ListView.Beginning);
    }
    function _settle() {
        const index = pages.indexAt(pages.contentX + pages.width / 2, 10);
        if (index >= 0)
            month.monthIndex = index;
    }

    objectName: "moodMonthCard"
    implicitHeight: column.implicitHeight + 32
    radius: 20
    color: Theme.surfaceContainerLow

    JournalMonthCardController {
        id: month
        store: Services.store
        sync: Services.sync
        selectedKey: card.selectedKey
        onDayTapped: key => card.dayTapped(key)
        onMonthIndexChanged: {
            if (pages.indexAt(pages.contentX + pages.width / 2, 10) !== monthIndex && !stepAnimation.running)
                card._jumpTo(monthIndex);
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacing2xl
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing2xs
            PlainText {
                Layout.fillWidth: true
                text: "心情月历"
                color: Theme.onSurface
                font.pixelSize: Theme.fontSubtitle
                font.bold: true
            }
            ToolButton {
                objectName: "previousMonth"
                Accessible.name: "上个月"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "chevron_left"; size: 22 }
                onClicked: card.goMonth(-1)
            }
            AbstractButton {
                id: monthButton
                objectName: "monthLabel"
                implicitWidth: monthText.implicitWidth + 16
                implicitHeight: 32
                focusPolicy: Qt.StrongFocus
                Accessible.name: month.monthLabel
                Keys.onReturnPressed: clicked()
                contentItem: PlainText {
                    id: monthText
                    text: month.monthLabel
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 8
                    color: monthButton.hovered ? Theme.surfaceContainerHigh : "transparent"
                    border.width: monthButton.visualFocus ? 2 : 0
                    border.color: Theme.primary
                }
                onClicked: monthPicker.make().openAt(month.pickerFirstKey, month.pickerLastKey, month.pickerStartKey)
            }
            ToolButton {
                objectName: "nextMonth"
                Accessible.name: "下个月"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "chevron_right"; size: 22 }
                onClicked: card.goMonth(1)
            }
        }

        Row {
            Layout.fillWidth: true
            Repeater {
                model: ["一", "二", "三", "四", "五", "六", "日"]
                delegate: PlainText {
                    required property string modelData
                    width: pages.width / 7
                    text: modelData
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }

        ListView {
            id: pages
            objectName: "monthPages"
            Layout.fillWidth: true
            Layout.preferredHeight: 276
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Months from year 1 to 9999: in practice unbounded either way. Pages come only once
            // the view has a width: pages of no width would all fit into the cache at once.
            model: width > 0 ? 9999 * 12 : 0
            cacheBuffer: 0
            // The view's own highlight would crawl from its current item (the first month) to
            // the shown page and back, a frame at a time, for hours.
            highlightFollowsCurrentItem: false
            focus: true
            Keys.onLeftPressed: card.goMonth(-1)
            Keys.onRightPressed: card.goMonth(1)
            onMovementEnded: card._settle()
            onWidthChanged: card._jumpTo(month.monthIndex)
            onCountChanged: card._jumpTo(month.monthIndex)

            NumberAnimation {
                id: stepAnimation
                target: pages
                property: "contentX"
                duration: 280
                easing.type: Easing.Bezier
                easing.bezierCurve: Motion.emphasizedDecelerate
                onFinished: card._settle()
            }

            delegate: Item {
                id: monthPage
                required property int index
                // The view also makes pages that never show: the first months before it moves to
                // the month shown, and the page that starts right at its edge. Only a page on
                // screen next to the month shown has its cells.
                readonly property bool onScreen: Math.abs(index - month.monthIndex) <= 1
                                                 && x < pages.contentX + pages.width && x + width > pages.contentX
                // The cell under the pointer, or -1.
                readonly property int hoveredCell: pointer.containsMouse ? cellAt(pointer.mouseX, pointer.mouseY) : -1

                function cellAt(x, y) {
                    const column = Math.floor(x / (width / 7));
                    const line = Math.floor(y / card.cellHeight);
                    return column >= 0 && column < 7 && line >= 0 ? line * 7 + column : -1;
                }

                objectName: "monthPage_" + index
                width: pages.width
                height: pages.height

                Grid {
                    anchors.fill: parent
                    columns: 7

                    Repeater {
                        id: days
                        model: {
                            month.revision;
                            return monthPage.onScreen ? month.cellsFor(monthPage.index) : [];
                        }
                        delegate: MoodDayCell {
                            width: monthPage.width / 7
                            height: card.cellHeight
                            hovered: monthPage.hoveredCell === index && modelData.day > 0 && !modelData.future
                            selected: modelData.key === month.selectedKey
                            onChosen: month.tapDay(modelData.key)
                        }
                    }
                }

                // One pointer area for the whole page: the cells are plain pictures of their day.
                MouseArea {
                    id: pointer
                    anchors.fill: parent
                    hoverEnabled: true
                    // The controller passes over blanks and days after today.
                    onClicked: mouse => {
                        const cell = days.model[monthPage.cellAt(mouse.x, mouse.y)];
                        if (cell)
                            month.tapDay(cell.key);
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXs
            PlainText {
                objectName: "monthFooter"
                Layout.fillWidth: true
                text: month.footer
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }
            Rectangle { width: 7; height: 7; radius: 3.5; color: Moods.color("good") }
            PlainText { text: "心情"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.fontCaption }
            Rectangle { Layout.leftMargin: Theme.spacingXs; width: 6; height: 6; radius: 3; color: "#B0623C" }
            PlainText { text: "倒数日"; color: Theme.onSurfaceVariant; font.pixelSize: Theme.fontCaption }
        }
    }

    // One day of a month page: a disc that fills in when the day is selected, the day's number and
    // its mood and milestone dots. Pictures only: the page takes the pointer for all its cells. A
    // screen reader reads a day by its date and what its picture shows, and presses it; the
    // blanks around the month's days it passes over.
    component MoodDayCell: Item {
        id: cell

        required property var modelData
        required property int index
        property bool hovered: false
        // Set by the page from the card's day, not kept in the cell's data: a change of the day
        // keeps the cells, so that each one fills and empties in its 200 ms.
        property bool selected: false
        readonly property alias background: disc

        // A screen reader pressed the day.
        signal chosen()

        objectName: "day_" + modelData.key
        enabled: !modelData.future
        Accessible.ignored: modelData.day === 0
        Accessible.role: Accessible.Button
        Accessible.name: modelData.spoken
        Accessible.selectable: true
        Accessible.selected: cell.selected
        Accessible.onPressAction: chosen()

        Rectangle {
            id: disc
            // The grid's leading and trailing blanks keep their place but show nothing.
            visible: cell.modelData.day > 0
            anchors.centerIn: parent
            width: 38
            height: 38
            radius: width / 2
            color: cell.selected ? Theme.primary
                                           : cell.hovered ? Theme.surfaceContainerHigh : "transparent"
            border.width: cell.modelData.today && !cell.selected ? 1.5 : 0
            border.color: Theme.primary
            Behavior on color { ColorAnimation { duration: 200 } }
            Behavior on border.width { NumberAnimation { duration: 200 } }

            PlainText {
                id: number
                anchors.horizontalCenter: parent.horizontalCenter
                y: 5
                text: cell.modelData.day
                font.pixelSize: Theme.fontBodySmall
                font.weight: cell.modelData.today || cell.selected ? Font.Bold
                           : cell.modelData.written || cell.modelData.milestoneColor !== "" ? Font.DemiBold
                           : Font.Normal
                color: cell.modelData.future ? Theme.outline
                     : cell.selected ? Theme.onPrimary : Theme.onSurface
                opacity: cell.modelData.future ? 0.6 : 1
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                y: number.y + number.height + Theme.spacing3xs
                spacing: Theme.spacing2xs
                Rectangle {
                    objectName: "moodDot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: !cell.modelData.written ? "transparent"
                         : cell.modelData.mood !== "" ? Moods.color(cell.modelData.mood)
                         : Theme.outlineVariant
                }
                Rectangle {
                    objectName: "milestoneDot"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: cell.modelData.milestoneColor !== ""
                    width: 5
                    height: 5
                    radius: 2.5
                    color: visible ? cell.modelData.milestoneColor : "transparent"
                }
            }
        }
    }

    LazyPopup {
        id: monthPicker
        TaskDateDialog {
            objectName: "monthPicker"
            onFinished: result => {
                if (typeof result === "string")
                    month.monthIndex = month.indexOfKey(result);
            }
        }
    }
}
