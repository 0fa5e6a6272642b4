import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// The list and habit sheet opened through Sheets.showEntitySheet, with its time picker.
Item {
    id: root
    width: 420
    height: 760

    TransientLayer {}

    TestCase {
        name: "EntitySheetPopup"
        when: windowShown

        property var log: []
        property var popup: null

        function openSheet(options) {
            popup = Sheets.showEntitySheet(root, Object.assign({
                title: "新建习惯", hint: "习惯名称", confirmLabel: "创建", showTime: true, showReminder: true,
                // What the store holds: "跑步", and every name created here.
                exists: name => name === "跑步" || log.some(entry => entry[0] === name),
                onSubmit: (name, color, time, shared, coEdit, reminder) =>
                    log.push([name, color, time, shared, coEdit, reminder]),
            }, options));
            tryVerify(() => popup.opened);
        }

        function init() {
            log = [];
            openSheet({});
        }

        function cleanup() {
            if (popup) {
                popup.close();
                tryVerify(() => !popup || !popup.visible);
            }
            popup = null;
        }

        function typeName(text) {
            const field = findChild(popup.sheet, "nameField");
            field.text = text;
            field.textEdited();
        }

        function openPicker() {
            mouseClick(findChild(popup.sheet, "timeChip"));
            tryVerify(() => popup.timePicker.opened);
        }

        function test_a_picked_time_reaches_the_sheet_as_hours_and_minutes() {
            openPicker();
            findChild(popup.timePicker.contentItem, "hourTumbler").currentIndex = 7;
            findChild(popup.timePicker.contentItem, "minuteTumbler").currentIndex = 5;
            mouseClick(findChild(popup.timePicker.contentItem, "timeAccept"));
            tryVerify(() => !popup.timePicker.visible);
            compare(popup.sheet.form.time, "07:05");
            compare(findChild(popup.sheet, "timeChip").text, "07:05");
        }

        // The entry the wheel stands on, as it draws it.
        function shownOn(tumbler) { return tumbler.currentItem.text; }

        function test_the_wheels_show_the_time_that_is_saved() {
            // Every opening starts at the current time again, and a wheel that the last opening
            // turned (here by its arrow keys) must follow it there, turned this time or not.
            for (const turns of [{hours: 2, minutes: 2}, {hours: -3, minutes: 0}]) {
                openPicker();
                const hours = findChild(popup.timePicker.contentItem, "hourTumbler");
                const minutes = findChild(popup.timePicker.contentItem, "minuteTumbler");
                for (const [wheel, notches] of [[hours, turns.hours], [minutes, turns.minutes]]) {
                    wheel.forceActiveFocus();
                    for (let i = 0; i < Math.abs(notches); ++i)
                        keyClick(notches > 0 ? Qt.Key_Down : Qt.Key_Up);
                    tryVerify(() => !wheel.moving);
                }
                const shown = shownOn(hours) + ":" + shownOn(minutes);
                mouseClick(findChild(popup.timePicker.contentItem, "timeAccept"));
                tryVerify(() => !popup.timePicker.visible);
                compare(popup.sheet.form.time, shown);
                // The chip now clears the time; the next press opens the picker again.
                mouseClick(findChild(popup.sheet, "timeChip"));
                compare(popup.sheet.form.time, "");
            }
        }

        // The picker stands over the sheet, itself a modal popup: the sheet below must not take
        // the wheel meant for the picker's wheels.
        function test_the_mouse_wheel_turns_the_picker_over_the_sheet() {
            openPicker();
            const hours = findChild(popup.timePicker.contentItem, "hourTumbler");
            tryVerify(() => !hours.moving);
            waitForRendering(hours);
            const from = hours.currentIndex;
            mouseWheel(hours, hours.width / 2, hours.height / 2, 0, -120);
            tryVerify(() => hours.currentIndex !== from, 5000, "the hour wheel turned");
        }

        function test_the_picker_opens_at_the_current_time_of_day() {
            const before = new Date();
            openPicker();
            const hour = findChild(popup.timePicker.contentItem, "hourTumbler").currentIndex;
            const minute = findChild(popup.timePicker.contentItem, "minuteTumbler").currentIndex;
            const after = new Date();
            verify(hour * 60 + minute >= before.getHours() * 60 + before.getMinutes()
                   && hour * 60 + minute <= after.getHours() * 60 + after.getMinutes(),
                   "picker at " + hour + ":" + minute);
        }

        function test_cancelling_the_picker_changes_nothing() {
            openPicker();
            mouseClick(findChild(popup.timePicker.contentItem, "timeCancel"));
            tryVerify(() => !popup.timePicker.visible);
            compare(popup.sheet.form.time, "");
            compare(popup.opened, true);
        }

        function test_a_picker_that_returns_after_the_sheet_was_dismissed_changes_nothing() {
            openPicker();
            const sheet = popup.sheet;
            const picker = popup.timePicker;
            popup.close();
            // An answer that arrives while the dismissed sheet is still leaving.
            picker.finished("08:30");
            compare(sheet.form.time, "");
            tryVerify(() => !popup, 2000, "the sheet and its picker are gone once closed");
        }

        function test_confirming_closes_first_then_hands_the_values_on() {
            typeName(" 读书 ");
            const closedBeforeSubmit = [];
            popup.submitted.connect(() => closedBeforeSubmit.push(!popup.opened || popup._settled));
            mouseClick(findChild(popup.sheet, "confirmButton"));
            compare(log, [["读书", "3E6B4F", "", false, false, false]]);
            compare(closedBeforeSubmit, [true]);
            tryVerify(() => !popup || !popup.visible);
        }

        function test_one_enter_submits_once_data() {
            return [
                {tag: "creating", options: {}, typed: "book"},
                {tag: "editing", options: {title: "编辑习惯", confirmLabel: "保存", initialName: "walk"}, typed: "s"},
            ];
        }
        function test_one_enter_submits_once(data) {
            popup.close();
            tryVerify(() => !popup);
            openSheet(data.options);
            const field = findChild(popup.sheet, "nameField");
            tryVerify(() => field.activeFocus);
            field.cursorPosition = field.length;
            for (const letter of data.typed)
                keyClick(letter);
            const toasts = TopToast.serial;
            keyClick(Qt.Key_Return);
            tryVerify(() => !popup || !popup.visible);
            compare(log.map(entry => entry[0]), [(data.options.initialName || "") + data.typed]);
            compare(TopToast.serial, toasts, "no toast about a taken name");
        }

        // The second click of a double click on "创建" lands on the closing sheet or on what lies
        // under it: it neither submits again nor reports the name just made as taken.
        function test_a_double_click_submits_once() {
            typeName("读书");
            const toasts = TopToast.serial;
            const button = findChild(popup.sheet, "confirmButton");
            mouseDoubleClickSequence(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 150);
            tryVerify(() => !popup || !popup.visible);
            compare(log.map(entry => entry[0]), ["读书"]);
            compare(TopToast.serial, toasts, "no toast about a taken name");
        }

        // "仅自己", "共享" and "共同编辑" stand in segments of one width, in the dialog of the default
        // window and in the bottom sheet of a narrow one.
        function test_the_share_segments_are_equally_wide_data() {
            return [{tag: "1200", width: 1200}, {tag: "420", width: 420}];
        }
        function test_the_share_segments_are_equally_wide(data) {
            cleanup();
            root.width = data.width;
            root.height = 800;
            tryCompare(Overlay.overlay, "width", data.width);
            openSheet({title: "新建清单", hint: "清单名称", showTime: false, showReminder: false, showShared: true});
            const segments = [0, 1, 2].map(index => findChild(popup.sheet, "shareSegment" + index));
            const widths = segments.map(segment => segment.width);
            for (const segment of segments) {
                fuzzyCompare(segment.width, widths[0], 1, "segment widths " + widths);
                verify(segment.width >= segment.implicitWidth - 0.5, segment.text + " fits");
            }
            root.width = 420;
            root.height = 760;
        }

        function test_a_taken_name_shows_the_toast_and_keeps_the_sheet_open() {
            typeName("跑步");
            mouseClick(findChild(popup.sheet, "confirmButton"));
            compare(TopToast.text, "已有同名「跑步」");
            compare(log, []);
            compare(popup.opened, true);
        }
    }
}
