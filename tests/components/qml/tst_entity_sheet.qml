import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

Item {
    id: root
    width: 420
    height: 700

    Component {
        id: sheetComponent
        EntitySheet {
            property var log: []
            width: 420
            title: "新建清单"
            hint: "清单名称"
            showShared: true
            exists: name => name === "购物"
            onCloseRequested: log.push("close")
            onSubmitted: (name, color, time, shared, coEdit, reminder) => log.push([name, color, time, shared, coEdit, reminder])
            onRefused: message => log.push(message)
        }
    }

    TestCase {
        name: "EntitySheet"
        when: windowShown

        function makeSheet(properties) {
            const sheet = createTemporaryObject(sheetComponent, root, properties || {});
            verify(sheet);
            waitForRendering(sheet);
            return sheet;
        }

        function typeName(sheet, text) {
            // The blanks around the name must not reach the result.
            const field = findChild(sheet, "nameField");
            field.text = " " + text + " ";
            field.textEdited();
        }

        function test_the_name_decides_what_confirming_does_data() {
            return [
                {tag: "blank", typed: "", enabled: false, log: []},
                {tag: "new name, trimmed", typed: "读书", enabled: true,
                 log: ["close", ["读书", "3E6B4F", "", false, false, false]]},
                {tag: "taken name", typed: "购物", enabled: true, log: ["已有同名「购物」"]},
            ];
        }

        function test_the_name_decides_what_confirming_does(data) {
            const sheet = makeSheet();
            typeName(sheet, data.typed);
            const confirm = findChild(sheet, "confirmButton");
            compare(confirm.enabled, data.enabled);
            sheet.submit();
            compare(sheet.log, data.log);
        }

        function test_co_edit_without_sharing_starts_private() {
            const sheet = makeSheet({initialShared: false, initialCoEdit: true});
            typeName(sheet, "周末");
            sheet.submit();
            compare(sheet.log[1], ["周末", "3E6B4F", "", false, false, false]);
        }

        function test_choices_reach_the_result() {
            const sheet = makeSheet();
            typeName(sheet, "旅行");
            mouseClick(findChild(sheet, "swatch_4F6E78"));
            mouseClick(findChild(sheet, "shareSegment2"));
            sheet.submit();
            compare(sheet.log[1], ["旅行", "4F6E78", "", true, true, false]);
        }

        function test_the_guard_sees_unsaved_changes() {
            const sheet = makeSheet({initialName: "读书"});
            compare(sheet.hasUnsavedChanges, false);
            mouseClick(findChild(sheet, "swatch_C9A227"));
            compare(sheet.hasUnsavedChanges, true);
            mouseClick(findChild(sheet, "swatch_3E6B4F"));
            compare(sheet.hasUnsavedChanges, false);
            typeName(sheet, "看书");
            compare(sheet.hasUnsavedChanges, true);
        }
    }
}
