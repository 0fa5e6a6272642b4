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

        function init() {
            log = [];
            popup = Sheets.showEntitySheet(root, {
                title: "新建习惯", hint: "习惯名称", confirmLabel: "创建", showTime: true, showReminder: true,
                exists: name => name === "跑步",
                onSubmit: (name, color, time, shared, coEdit, reminder) =>
                    log.push([name, color, time, shared, coEdit, reminder]),
            });
            tryVerify(() => popup.opened);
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

        function test_a_taken_name_shows_the_toast_and_keeps_the_sheet_open() {
            typeName("跑步");
            mouseClick(findChild(popup.sheet, "confirmButton"));
            compare(TopToast.text, "已有同名「跑步」");
            compare(log, []);
            compare(popup.opened, true);
        }
    }
}
