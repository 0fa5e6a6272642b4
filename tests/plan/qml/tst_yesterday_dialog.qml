import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Components
import VeyraTest

// The yesterday offer opening unasked while the person works elsewhere in the window.
Item {
    id: window
    width: 420
    height: 700

    TransientLayer {}

    Column {
        TextField {
            id: titleField
            width: 300
        }
        TextArea {
            id: journalText
            width: 300
            height: 100
        }
        TextField {
            id: readOnlyField
            width: 300
            readOnly: true
            text: "只读"
        }
        Button {
            id: plainButton
            text: "按钮"
        }
    }

    TestCase {
        name: "YesterdayDialog"
        when: windowShown

        property string yesterday
        property string firstTask
        property var dialog: null

        function init() {
            TestTasks.clear();
            titleField.clear();
            journalText.clear();
            yesterday = TestTasks.dayAfter(TestTasks.todayKey(), -1);
            firstTask = TestTasks.add(yesterday, "昨天一");
            TestTasks.add(yesterday, "昨天二");
        }

        function cleanup() {
            if (dialog)
                dialog.close();
            tryVerify(offerClosed);
            dialog = null;
        }

        // Closing destroys the dialog.
        function offerClosed() {
            return !dialog || !dialog.visible;
        }

        function openOffer() {
            dialog = Sheets.openPopup(window, "qrc:/Veyra/Plan/YesterdayDialog.qml", {});
            verify(dialog);
        }

        // `handOver` lets go of the field the way a person does; `ticked` is how many tasks stay
        // ticked after it.
        function test_keys_typed_as_it_opens_stay_in_the_field_data() {
            return [
                {tag: "task title", field: titleField, typed: "ab cd", handOver: () => keyClick(Qt.Key_Tab), ticked: 2},
                {tag: "journal text", field: journalText, typed: "ab c\nd",
                 handOver: () => mouseClick(findChild(dialog.contentItem, "yesterdayLine-" + firstTask)), ticked: 1},
            ];
        }

        function test_keys_typed_as_it_opens_stay_in_the_field(data) {
            data.field.forceActiveFocus();
            keyClick(Qt.Key_A);
            openOffer();
            // Space and Enter would press a focused button, or the dialog's default.
            for (const key of [Qt.Key_B, Qt.Key_Space, Qt.Key_C, Qt.Key_Return])
                keyClick(key);
            tryVerify(() => dialog.opened);
            keyClick(Qt.Key_D);

            verify(data.field.activeFocus);
            compare(data.field.text, data.typed);
            verify(dialog.visible, "no key closed the offer");
            compare(dialog.controller.selectedIds.length, 2, "no key unticked a task");
            compare(TestTasks.idsOn(yesterday).length, 2, "no key moved the tasks");

            data.handOver();
            tryVerify(() => dialog.activeFocus);
            verify(!data.field.activeFocus);
            compare(dialog.controller.selectedIds.length, data.ticked);
        }

        function test_opened_while_nobody_types_it_takes_the_keyboard_data() {
            return [{tag: "button", focused: plainButton}, {tag: "read-only field", focused: readOnlyField}];
        }

        function test_opened_while_nobody_types_it_takes_the_keyboard(data) {
            data.focused.forceActiveFocus();
            openOffer();
            tryVerify(() => dialog.opened);
            verify(dialog.activeFocus);
            keyClick(Qt.Key_Escape);
            tryVerify(offerClosed);
            compare(TestTasks.idsOn(yesterday).length, 2);
        }
    }
}
