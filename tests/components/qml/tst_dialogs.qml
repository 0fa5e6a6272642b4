import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// Dialogs and sheets close with their results, and take their place from the window's width.
Item {
    id: root
    width: 1200
    height: 800

    // Stands in for windows of other widths: dialogs and sheets measure their parent.
    Item {
        id: area
        width: 800
        height: 800
    }

    Component {
        id: confirmComponent
        ConfirmDialog {
            parent: area
            title: "删除这条记录？"
            text: "删除后无法恢复。"
            confirmText: "删除"
            destructive: true
        }
    }

    Component {
        id: timeComponent
        TimePickerDialog { parent: area }
    }

    Component {
        id: dateComponent
        TaskDateDialog { parent: area }
    }

    // Qt's own buttons, as its file dialog shows them.
    Component {
        id: standardButtonsComponent
        DialogButtonBox { standardButtons: DialogButtonBox.Open | DialogButtonBox.Cancel }
    }

    Component {
        id: wideDialogComponent
        AppDialog {
            parent: area
            contentItem: Item { implicitWidth: 580; implicitHeight: 120 }
        }
    }

    Component {
        id: sheetComponent
        AppSheet {
            parent: area
            contentItem: Item { objectName: "sheetContent"; implicitWidth: 900; implicitHeight: 2000 }
        }
    }

    // An action sheet that scrolls its rows: the Flickable reports no width of its own.
    Component {
        id: scrollingSheetComponent
        AppSheet {
            parent: area
            contentItem: Flickable {
                implicitHeight: rows.implicitHeight
                contentHeight: rows.implicitHeight
                clip: true
                ColumnLayout {
                    id: rows
                    width: parent.width
                    spacing: 0
                    ItemDelegate { objectName: "shortRow"; Layout.fillWidth: true; text: "引用" }
                    ItemDelegate {
                        objectName: "longRow"
                        Layout.fillWidth: true
                        text: "快速添加到一个名字很长很长很长很长很长的清单里面去"
                    }
                }
            }
        }
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function openedWithResults(component) {
            const dialog = createTemporaryObject(component, root);
            const results = [];
            dialog.finished.connect(result => results.push(result));
            dialog.open();
            tryVerify(() => dialog.opened);
            return {dialog: dialog, results: results};
        }
        function waitClosed(dialog) { tryVerify(() => !dialog.visible); }

        function test_a_confirmation_closes_with_its_answer_data() {
            return [
                {tag: "confirm", button: "confirmAccept", result: true, consent: true},
                {tag: "cancel", button: "confirmCancel", result: false, consent: false},
            ];
        }
        function test_a_confirmation_closes_with_its_answer(data) {
            area.width = 800;
            const opened = openedWithResults(confirmComponent);
            mouseClick(findChild(opened.dialog.contentItem, data.button));
            waitClosed(opened.dialog);
            compare(opened.results, [data.result]);
            compare(Dialogs.consents(opened.results[0]), data.consent);
        }

        function test_a_dismissal_has_no_result_data() {
            return [{tag: "barrier tap"}, {tag: "escape"}];
        }
        function test_a_dismissal_has_no_result(data) {
            area.width = 800;
            const opened = openedWithResults(confirmComponent);
            if (data.tag === "escape")
                keyClick(Qt.Key_Escape);
            else
                mouseClick(root, 5, 5);
            waitClosed(opened.dialog);
            compare(opened.results.length, 1);
            compare(opened.results[0], undefined);
            verify(!Dialogs.consents(opened.results[0]));
        }

        // Enter presses the focused button, and the dialog's default when no button holds the
        // focus; the keyboard's focus shows its ring.
        function test_the_keyboard_answers_a_dialog_data() {
            return [
                {tag: "enter confirms", component: confirmComponent, tabs: 0, focused: "", result: true},
                {tag: "tab to cancel, enter", component: confirmComponent, tabs: 1, focused: "confirmCancel", result: false},
                {tag: "tab to confirm, enter", component: confirmComponent, tabs: 2, focused: "confirmAccept", result: true},
                {tag: "enter on the hour wheel picks the time", component: timeComponent, tabs: 1, focused: "hourTumbler",
                 result: "time"},
                {tag: "escape dismisses", component: confirmComponent, tabs: 1, focused: "confirmCancel", key: Qt.Key_Escape,
                 result: undefined},
            ];
        }
        function test_the_keyboard_answers_a_dialog(data) {
            area.width = 800;
            const opened = openedWithResults(data.component);
            for (let i = 0; i < data.tabs; ++i)
                keyClick(Qt.Key_Tab);
            if (data.focused !== "") {
                const focused = findChild(opened.dialog.contentItem, data.focused);
                verify(focused.activeFocus, data.focused);
                verify(findChild(focused, "focusRing").visible, "the ring of " + data.focused);
            }
            keyClick(data.key || Qt.Key_Return);
            waitClosed(opened.dialog);
            compare(opened.results.length, 1);
            if (data.result === "time")
                verify(/^[0-2][0-9]:[0-5][0-9]$/.test(opened.results[0]), opened.results[0]);
            else
                compare(opened.results[0], data.result);
        }

        // In the open dialog each wheel turns one step per notch, and "确定" gives what they show.
        function test_the_wheel_turns_the_time_pickers_wheels_data() {
            return [
                {tag: "the hour, towards the user", wheel: "hourTumbler", deltas: [-120], hour: 1, minute: 0},
                {tag: "the hour, two notches", wheel: "hourTumbler", deltas: [-120, -120], hour: 2, minute: 0},
                {tag: "the hour, away and around", wheel: "hourTumbler", deltas: [120], hour: 23, minute: 0},
                {tag: "the minute, half notches", wheel: "minuteTumbler", deltas: [-60, -60], hour: 0, minute: 1},
                {tag: "the minute, away and around", wheel: "minuteTumbler", deltas: [120], hour: 0, minute: 59},
            ];
        }
        function test_the_wheel_turns_the_time_pickers_wheels(data) {
            area.width = 800;
            const opened = openedWithResults(timeComponent);
            const content = opened.dialog.contentItem;
            const hours = findChild(content, "hourTumbler");
            const minutes = findChild(content, "minuteTumbler");
            hours.currentIndex = 0;
            minutes.currentIndex = 0;
            const wheel = findChild(content, data.wheel);
            tryVerify(() => !hours.moving && !minutes.moving);
            waitForRendering(wheel);
            for (const delta of data.deltas) {
                mouseWheel(wheel, wheel.width / 2, wheel.height / 2, 0, delta);
                tryVerify(() => !wheel.moving);
            }
            compare([hours.currentIndex, minutes.currentIndex], [data.hour, data.minute]);
            mouseClick(findChild(content, "timeAccept"));
            waitClosed(opened.dialog);
            const two = n => String(n).padStart(2, "0");
            compare(opened.results, [two(data.hour) + ":" + two(data.minute)]);
        }

        function test_a_click_shows_no_focus_ring() {
            const opened = openedWithResults(confirmComponent);
            const cancel = findChild(opened.dialog.contentItem, "confirmCancel");
            mousePress(cancel);
            verify(cancel.activeFocus);
            verify(!findChild(cancel, "focusRing").visible);
            mouseRelease(cancel);
            waitClosed(opened.dialog);
        }

        function test_the_first_answer_counts() {
            const opened = openedWithResults(confirmComponent);
            opened.dialog.done(true);
            opened.dialog.done(false);
            waitClosed(opened.dialog);
            compare(opened.results, [true]);
        }

        function openDatePicker(first, last, initial) {
            const dialog = createTemporaryObject(dateComponent, root);
            const results = [];
            dialog.finished.connect(result => results.push(result));
            dialog.openAt(first, last, initial);
            tryVerify(() => dialog.opened);
            return {dialog: dialog, results: results};
        }
        function monthTitle(dialog) { return findChild(dialog.contentItem, "monthTitle").text; }

        // The wheel over the days turns the months, one per notch, and stops at the span's ends.
        function test_the_wheel_turns_the_date_pickers_months_data() {
            return [
                {tag: "towards the user, the next month", deltas: [-120], title: "2027年1月"},
                {tag: "away, the month before", deltas: [120, 120], title: "2026年10月"},
                {tag: "half notches add up", deltas: [-60, -60], title: "2027年1月"},
                {tag: "held at the span's last month", last: "2026-12-31", deltas: [-120], title: "2026年12月"},
                {tag: "held at the span's first month", first: "2026-11-20", deltas: [120, 120], title: "2026年11月"},
            ];
        }
        function test_the_wheel_turns_the_date_pickers_months(data) {
            const picker = openDatePicker(data.first || "1950-01-01", data.last || "2049-12-31", "2026-12-16");
            const grid = findChild(picker.dialog.contentItem, "monthGrid");
            for (const delta of data.deltas)
                mouseWheel(grid, grid.width / 2, grid.height / 2, 0, delta);
            compare(monthTitle(picker.dialog), data.title);
        }

        // A span of a hundred years is crossed through the years, not month by month.
        function test_the_date_picker_chooses_a_year() {
            const picker = openDatePicker("1950-01-01", "2049-12-31", "2026-12-16");
            const content = picker.dialog.contentItem;
            mouseClick(findChild(content, "monthTitle"));
            const years = findChild(content, "yearGrid");
            tryVerify(() => years.visible && !years.moving);
            verify(!findChild(content, "monthGrid").visible);
            compare(years.count, 100);
            let year = null;
            tryVerify(() => (year = findChild(years, "year_2026")) !== null);
            verify(year.activeFocus || year.focus, "the shown year is chosen");
            years.positionViewAtIndex(1990 - 1950, GridView.Center);
            tryVerify(() => (year = findChild(years, "year_1990")) !== null && year.visible);
            waitForRendering(years);
            mouseClick(year);
            compare(monthTitle(picker.dialog), "1990年12月");
            tryVerify(() => findChild(content, "monthGrid").visible);
            mouseClick(findChild(content, "day_1990-12-05"));
            waitClosed(picker.dialog);
            compare(picker.results, ["1990-12-05"]);
        }

        // The span is set one end at a time: until its last day comes it holds no years.
        function test_a_span_without_its_last_day_yet_holds_no_years() {
            failOnWarning(/less than 0/);
            const dialog = createTemporaryObject(dateComponent, root);
            const years = findChild(dialog.contentItem, "yearGrid");
            dialog.firstKey = "2024-05-01";
            compare(years.count, 0);
            dialog.lastKey = "2026-12-31";
            compare(years.count, 3);
        }

        function test_qts_own_buttons_speak_chinese() {
            const box = createTemporaryObject(standardButtonsComponent, root);
            compare([box.standardButton(DialogButtonBox.Open).text, box.standardButton(DialogButtonBox.Cancel).text],
                    ["打开", "取消"]);
        }

        // The labels of Qt's own file dialog, which Qt's Chinese catalogue leaves in English.
        function test_qts_file_dialog_labels_speak_chinese() {
            compare([qsTranslate("FileDialog", "File name"), qsTranslate("FileDialog", "Filter")], ["文件名", "文件类型"]);
        }

        function test_dialog_width_by_window_width_data() {
            return [
                {tag: "599", width: 599, expected: 580},
                {tag: "600", width: 600, expected: 520},
                {tag: "1400", width: 1200, expected: 520},
            ];
        }
        function test_dialog_width_by_window_width(data) {
            area.width = data.width;
            const opened = openedWithResults(wideDialogComponent);
            compare(opened.dialog.width, data.expected);
            opened.dialog.close();
            waitClosed(opened.dialog);
        }

        function test_sheet_form_by_window_width_data() {
            return [
                {tag: "999 bottom sheet", width: 999, bottom: true},
                {tag: "1000 dialog", width: 1000, bottom: false},
            ];
        }
        function test_sheet_form_by_window_width(data) {
            area.width = data.width;
            const opened = openedWithResults(sheetComponent);
            const sheet = opened.dialog;
            compare(sheet.bottomSheet, data.bottom);
            compare(findChild(sheet.background, "sheetDragHandle").visible, data.bottom);
            compare(findChild(sheet.background, "sheetDrag").enabled, data.bottom);
            if (data.bottom) {
                compare(sheet.width, 640);
                compare(sheet.height, 800 * 9 / 16);
                tryCompare(sheet, "y", 800 - sheet.height);
            } else {
                compare(sheet.width, 640);
                compare(sheet.height, 800 * 0.86);
            }
            mouseClick(root, 2, 2);  // the barrier
            waitClosed(sheet);
            compare(opened.results, [undefined]);
        }

        // On expanded windows a sheet whose content scrolls is as wide as its widest row needs,
        // and at least the sheets' minimum: every row can be chosen.
        function test_a_scrolling_sheet_is_as_wide_as_its_rows_data() {
            return [
                {tag: "1200", width: 1200, height: 800},
                {tag: "1400", width: 1400, height: 900},
            ];
        }
        function test_a_scrolling_sheet_is_as_wide_as_its_rows(data) {
            area.width = data.width;
            area.height = data.height;
            const opened = openedWithResults(scrollingSheetComponent);
            const sheet = opened.dialog;
            verify(!sheet.bottomSheet);
            const longRow = findChild(sheet.contentItem, "longRow");
            verify(sheet.width >= 360, "width " + sheet.width);
            verify(sheet.width >= longRow.implicitWidth, sheet.width + " for a row of " + longRow.implicitWidth);
            verify(sheet.width <= 640);
            const shortRow = findChild(sheet.contentItem, "shortRow");
            shortRow.clicked.connect(() => sheet.done("reply"));
            mouseClick(shortRow);
            waitClosed(sheet);
            compare(opened.results, ["reply"]);
        }
        function cleanup() {
            area.height = 800;
        }

        function test_a_bottom_sheet_dragged_down_is_dismissed() {
            area.width = 500;
            const opened = openedWithResults(sheetComponent);
            const sheet = opened.dialog;
            tryCompare(sheet, "y", 800 - sheet.height);
            mouseDrag(sheet.background, sheet.width / 2, 4, 0, sheet.height / 2);
            waitClosed(sheet);
            compare(opened.results, [undefined]);
        }
    }
}
