import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// Picks a day between two date keys; closes with the picked day's key, or false when cancelled.
// With a `clearLabel` it also offers to take the date away: it then closes with empty text. Tab
// walks the days, and Enter picks the focused one. The wheel over the days turns the months; the
// title opens the years of the span, for spans of a lifetime.
AppDialog {
    id: dialog

    property string clearLabel
    property string firstKey
    property string lastKey
    property string initialKey

    property int year: 2000
    property int month: 0  // 0 = January, as MonthGrid counts

    readonly property int cellHeight: 36
    // Weeks start on Monday as everywhere in the planner; the Chinese locale starts them on Sunday.
    // The grid shows numbers only and the weekday names are written here, so the locale lends
    // nothing but the order.
    readonly property var mondayFirst: Qt.locale("en_GB")

    readonly property int firstMonthIndex: monthIndexOf(firstKey)
    readonly property int lastMonthIndex: monthIndexOf(lastKey)
    readonly property int shownMonthIndex: year * 12 + month

    function monthIndexOf(key) {
        const parts = key.split("-")
        return parts.length === 3 ? Number(parts[0]) * 12 + Number(parts[1]) - 1 : 0
    }
    function keyOf(y, m, d) {
        return String(y).padStart(4, "0") + "-" + String(m + 1).padStart(2, "0") + "-" + String(d).padStart(2, "0")
    }
    function openAt(first, last, initial) {
        firstKey = first
        lastKey = last
        initialKey = initial
        open()
    }
    // Held within the span, so that the wheel and the years never show a month without a day to pick.
    function showMonth(index) {
        const shown = Math.max(firstMonthIndex, Math.min(lastMonthIndex, index))
        year = Math.floor(shown / 12)
        month = shown % 12
    }
    function showYear(chosen) {
        choosingYear = false
        showMonth(chosen * 12 + month)
    }

    property bool choosingYear: false

    implicitWidth: 340

    onAboutToShow: {
        choosingYear = false
        showMonth(monthIndexOf(initialKey))
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacing2xs

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing2xl
            Layout.bottomMargin: 0
            ToolButton {
                objectName: "previousMonth"
                ToolTip.text: "上个月"
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                enabled: dialog.shownMonthIndex > dialog.firstMonthIndex
                contentItem: MaterialIcon { name: "chevron_left"; opacity: parent.enabled ? 1 : 0.38 }
                onClicked: dialog.showMonth(dialog.shownMonthIndex - 1)
                FocusRing {}
            }
            ToolButton {
                id: monthTitle
                objectName: "monthTitle"
                Layout.fillWidth: true
                text: dialog.year + "年" + (dialog.month + 1) + "月"
                Accessible.name: text + "，选择年份"
                contentItem: RowLayout {
                    spacing: Theme.spacing3xs
                    Item { Layout.fillWidth: true }
                    PlainText {
                        text: monthTitle.text
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontSubtitle
                        font.bold: true
                    }
                    MaterialIcon { name: dialog.choosingYear ? "arrow_drop_up" : "arrow_drop_down" }
                    Item { Layout.fillWidth: true }
                }
                onClicked: dialog.choosingYear = !dialog.choosingYear
                FocusRing {}
            }
            ToolButton {
                objectName: "nextMonth"
                ToolTip.text: "下个月"
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                enabled: dialog.shownMonthIndex < dialog.lastMonthIndex
                contentItem: MaterialIcon { name: "chevron_right"; opacity: parent.enabled ? 1 : 0.38 }
                onClicked: dialog.showMonth(dialog.shownMonthIndex + 1)
                FocusRing {}
            }
        }
        DayOfWeekRow {
            visible: !dialog.choosingYear
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing2xl
            Layout.rightMargin: Theme.spacing2xl
            locale: dialog.mondayFirst // qmllint disable type
            delegate: PlainText {
                required property int day
                // Days are counted as Locale counts them, Sunday being 0.
                text: "周" + "日一二三四五六"[day % 7]
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
                horizontalAlignment: Text.AlignHCenter
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing2xl
            Layout.rightMargin: Theme.spacing2xl
            // The grid divides its own height between its six week rows.
            Layout.preferredHeight: 6 * dialog.cellHeight + 5 * spacing
            visible: !dialog.choosingYear
            spacing: Theme.spacing3xs
            year: dialog.year
            month: dialog.month
            locale: dialog.mondayFirst // qmllint disable type

            // Towards the user shows the months after.
            NotchWheel {
                objectName: "monthWheel"
                onTurned: steps => dialog.showMonth(dialog.shownMonthIndex + steps)
            }
            delegate: AbstractButton {
                id: cell
                required property int year
                required property int month
                required property int day
                readonly property string key: dialog.keyOf(year, month, day)
                readonly property bool inMonth: month === dialog.month
                readonly property bool chosen: key === dialog.initialKey
                objectName: "day_" + key
                // The chosen day holds the focus when the dialog opens: Enter keeps it.
                focus: chosen
                implicitHeight: dialog.cellHeight
                // Days of the months around keep their cells: the grid packs only visible ones.
                opacity: inMonth ? 1 : 0
                enabled: inMonth && key >= dialog.firstKey && key <= dialog.lastKey
                contentItem: PlainText {
                    text: cell.day
                    color: cell.chosen ? Theme.onPrimary : Theme.onSurface
                    opacity: cell.enabled ? 1 : 0.38
                    font.pixelSize: Theme.fontBody
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: 17
                    color: cell.chosen ? Theme.primary : cell.hovered ? Theme.surfaceContainerHighest : "transparent"
                }
                onClicked: dialog.done(key)
                FocusRing {}
            }
        }
        // The years of the span in the month grid's place, the shown year in view.
        GridView {
            id: years
            objectName: "yearGrid"
            readonly property int firstYear: Math.floor(dialog.firstMonthIndex / 12)
            visible: dialog.choosingYear
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing2xl
            Layout.rightMargin: Theme.spacing2xl
            Layout.preferredHeight: 7 * dialog.cellHeight + 5 * 2
            clip: true
            cellWidth: width / 4
            cellHeight: dialog.cellHeight + 8
            // None while the span is half set: openAt sets its first day before its last.
            model: Math.max(0, Math.floor(dialog.lastMonthIndex / 12) - firstYear + 1)
            ScrollBar.vertical: AppScrollBar {}
            onVisibleChanged: if (visible) positionViewAtIndex(dialog.year - firstYear, GridView.Center)
            delegate: AbstractButton {
                id: yearCell
                required property int index
                readonly property int value: years.firstYear + index
                readonly property bool chosen: value === dialog.year
                objectName: "year_" + value
                width: years.cellWidth
                height: years.cellHeight
                focus: chosen
                contentItem: PlainText {
                    text: yearCell.value
                    color: yearCell.chosen ? Theme.onPrimary : Theme.onSurface
                    font.pixelSize: Theme.fontBody
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    height: dialog.cellHeight - 2
                    radius: height / 2
                    color: yearCell.chosen ? Theme.primary : yearCell.hovered ? Theme.surfaceContainerHighest : "transparent"
                }
                onClicked: dialog.showYear(value)
                FocusRing {}
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing2xl
            Layout.topMargin: Theme.spacing2xs
            DialogButton {
                objectName: "dateClear"
                visible: dialog.clearLabel.length > 0
                text: dialog.clearLabel
                textColor: Theme.error
                onClicked: dialog.done("")
            }
            DialogButton {
                objectName: "dateCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
        }
    }
}
