import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the open task sheet for people to judge, narrow and wide, light and dark, each
// with its layout check. scripts/screens names the folder for the pictures in VEYRA_SCREENS_DIR;
// the test run checks the layouts only. The pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800

    // The window itself is the frame: dialogs are centred in the window's overlay.
    Item {
        id: frame
        anchors.fill: parent
    }

    Component {
        id: sheetComponent
        TaskEditSheet { parent: frame }
    }

    TestCase {
        name: "TaskEditSheetScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function sizes() {
            return [
                {tag: "narrow-light", width: 400, height: 800, dark: false},
                {tag: "narrow-dark", width: 400, height: 800, dark: true},
                {tag: "wide-light", width: 1280, height: 800, dark: false},
                {tag: "wide-dark", width: 1280, height: 800, dark: true},
                // Short windows, where the sheet's fields must scroll.
                {tag: "wide-720", width: 1100, height: 720, dark: false},
                {tag: "wide-520", width: 1100, height: 520, dark: false},
            ]
        }
        function openSheet(data) {
            TestStore.clear()
            TestAi.setConfigured(true, true)
            root.width = data.width
            root.height = data.height
            Theme.systemDark = data.dark
            const today = Qt.formatDate(new Date(), "yyyy-MM-dd")
            const id = TestStore.addTask(today, "周会：准备季度汇报材料", "none")
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(sheet.openFor(id, ""))
            tryVerify(() => sheet.opened)
            return sheet
        }

        function test_open_sheet_data() { return sizes() }
        function test_open_sheet(data) {
            const sheet = openSheet(data)
            sheet.form.note = "带上上周的数据和图表"
            sheet.form.tapRepeat("weekly")
            sheet.form.tapWeekday(5)
            sheet.form.pickTime(false, 9, 30)
            sheet.form.pickTime(true, 10, 30)
            sheet.form.setRemind(15)
            Screens.shoot(this, LayoutCheck, frame, folder, "task-sheet-" + data.tag)
        }

        function test_date_dialog_data() { return sizes() }
        function test_date_dialog(data) {
            const sheet = openSheet(data)
            mouseClick(findChild(sheet.contentItem, "customDateChip"))
            const dialog = findChild(sheet, "dateDialog")
            tryVerify(() => dialog.opened)
            Screens.shoot(this, LayoutCheck, frame, folder, "task-date-dialog-" + data.tag)
        }
    }
}
