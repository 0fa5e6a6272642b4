import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest

// Pictures of the open task sheet for people to judge, narrow and wide, light and dark. Run by
// scripts/screens, which names the folder in VEYRA_SCREENS_DIR; the pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800

    Item {
        id: frame
        width: 400
        height: 800
    }

    Component {
        id: sheetComponent
        TaskEditSheet { parent: frame }
    }

    TestCase {
        name: "TaskEditSheetScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function test_open_sheet_data() {
            return [
                {tag: "task-sheet-narrow-light", width: 400, dark: false},
                {tag: "task-sheet-narrow-dark", width: 400, dark: true},
                {tag: "task-sheet-wide-light", width: 1280, dark: false},
                {tag: "task-sheet-wide-dark", width: 1280, dark: true},
            ]
        }
        function test_open_sheet(data) {
            if (folder === "")
                skip("no folder for pictures given (VEYRA_SCREENS_DIR)")
            TestStore.clear()
            TestAi.setConfigured(true, true)
            frame.width = data.width
            Theme.systemDark = data.dark
            const today = Qt.formatDate(new Date(), "yyyy-MM-dd")
            const id = TestStore.addTask(today, "周会：准备季度汇报材料", "none")
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(sheet.openFor(id, ""))
            tryVerify(() => sheet.opened)
            sheet.form.note = "带上上周的数据和图表"
            sheet.form.tapRepeat("weekly")
            sheet.form.tapWeekday(5)
            sheet.form.pickTime(false, 9, 30)
            sheet.form.pickTime(true, 10, 30)
            sheet.form.setRemind(15)
            waitForRendering(frame)
            wait(100)
            // save() returns nothing and throws when it cannot write.
            grabImage(frame).save(folder + "/" + data.tag + ".png")
        }
    }
}
