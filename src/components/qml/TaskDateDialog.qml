import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// Picks a day between two date keys; closes with the picked day's key, or false when cancelled.
// With a `clearLabel` it also offers to take the date away: it then closes with empty text.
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
    function showMonth(index) {
        year = Math.floor(index / 12)
        month = index % 12
    }

    implicitWidth: 340

    onAboutToShow: showMonth(monthIndexOf(initialKey))

    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            ToolButton {
                objectName: "previousMonth"
                enabled: dialog.shownMonthIndex > dialog.firstMonthIndex
                contentItem: MaterialIcon { name: "chevron_left"; opacity: parent.enabled ? 1 : 0.38 }
                onClicked: dialog.showMonth(dialog.shownMonthIndex - 1)
            }
            PlainText {
                objectName: "monthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: dialog.year + "年" + (dialog.month + 1) + "月"
                color: Theme.onSurface
                font.pixelSize: 16
                font.bold: true
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: dialog.shownMonthIndex < dialog.lastMonthIndex
                contentItem: MaterialIcon { name: "chevron_right"; opacity: parent.enabled ? 1 : 0.38 }
                onClicked: dialog.showMonth(dialog.shownMonthIndex + 1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            locale: dialog.mondayFirst
            delegate: PlainText {
                required property int day
                // Days are counted as Locale counts them, Sunday being 0.
                text: "周" + "日一二三四五六"[day % 7]
                color: Theme.onSurfaceVariant
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            // The grid divides its own height between its six week rows.
            Layout.preferredHeight: 6 * dialog.cellHeight + 5 * spacing
            spacing: 2
            year: dialog.year
            month: dialog.month
            locale: dialog.mondayFirst
            delegate: AbstractButton {
                id: cell
                required property int year
                required property int month
                required property int day
                readonly property string key: dialog.keyOf(year, month, day)
                readonly property bool inMonth: month === dialog.month
                readonly property bool chosen: key === dialog.initialKey
                objectName: "day_" + key
                implicitHeight: dialog.cellHeight
                // Days of the months around keep their cells: the grid packs only visible ones.
                opacity: inMonth ? 1 : 0
                enabled: inMonth && key >= dialog.firstKey && key <= dialog.lastKey
                contentItem: PlainText {
                    text: cell.day
                    color: cell.chosen ? Theme.onPrimary : Theme.onSurface
                    opacity: cell.enabled ? 1 : 0.38
                    font.pixelSize: 14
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
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 16
            Layout.topMargin: 4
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
