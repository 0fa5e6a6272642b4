import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest

// The task sheet opened over a window: creating, editing, deleting, the unsaved-change guard and
// AI quick entry, against the engine's store.
Item {
    id: root
    width: 420
    height: 800

    Component {
        id: sheetComponent
        TaskEditSheet {}
    }

    TestCase {
        name: "TaskEditSheet"
        when: windowShown

        readonly property string todayKey: Qt.formatDate(new Date(), "yyyy-MM-dd")

        function init() {
            TestStore.clear()
            TestAi.setConfigured(false, false)
            TestAi.setHolding(false)
        }

        function openSheet(taskId, day) {
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(sheet)
            verify(sheet.openFor(taskId, day))
            tryVerify(() => sheet.opened)
            return sheet
        }
        function child(sheet, name) {
            const item = findChild(sheet.contentItem, name)
            verify(item, name)
            return item
        }
        function typeTitle(sheet, text) {
            const field = child(sheet, "titleField")
            field.text = text
            field.textEdited()
        }
        function taskTitled(title) {
            return TestStore.tasks().find(task => task.title === title)
        }
        function dialogOf(sheet, name) {
            return findChild(sheet, name)
        }
        function tapOutside() { mouseClick(root, root.width / 2, 5) }

        function test_creating_a_task_on_the_day() {
            const sheet = openSheet("", todayKey)
            compare(child(sheet, "sheetHeading").text, "新任务")
            verify(child(sheet, "dateChip0").selected)
            verify(!child(sheet, "saveButton").enabled)
            typeTitle(sheet, "  买菜 ")
            compare(child(sheet, "saveButton").text, "创建")
            mouseClick(child(sheet, "saveButton"))
            tryVerify(() => !sheet.visible)
            const tasks = TestStore.tasks()
            compare(tasks.length, 1)
            compare(tasks[0].title, "买菜")
            compare(tasks[0].date, todayKey)
        }

        // The title's Enter saves once: the default button does not take the same key again.
        function test_enter_in_the_title_creates_one_task() {
            const sheet = openSheet("", todayKey)
            tryVerify(() => child(sheet, "titleField").activeFocus)
            for (const letter of "tea")
                keyClick(letter)
            const toasts = TopToast.serial
            keyClick(Qt.Key_Return)
            tryVerify(() => !sheet.visible)
            compare(TestStore.tasks().map(task => task.title), ["tea"])
            compare(TopToast.serial, toasts)
        }

        function test_editing_changes_the_stored_task() {
            const id = TestStore.addTask(todayKey, "跑步", "none")
            const sheet = openSheet(id, "")
            compare(child(sheet, "sheetHeading").text, "编辑计划")
            compare(child(sheet, "titleField").text, "跑步")
            typeTitle(sheet, "慢跑")
            mouseClick(child(sheet, "dateChip1"))
            mouseClick(child(sheet, "repeatChip_daily"))
            mouseClick(child(sheet, "saveButton"))
            tryVerify(() => !sheet.visible)
            const task = TestStore.tasks()[0]
            compare(task.id, id)
            compare(task.title, "慢跑")
            compare(task.repeatMode, "daily")
            verify(task.date !== todayKey)
        }

        function test_a_weekly_repeat_needs_a_day() {
            const sheet = openSheet("", todayKey)
            typeTitle(sheet, "健身")
            mouseClick(child(sheet, "repeatChip_weekly"))
            const weekday = (new Date().getDay() + 6) % 7 + 1
            const chip = child(sheet, "weekdayChip" + weekday)
            tryVerify(() => chip.visible)
            verify(chip.selected)
            mouseClick(chip)
            verify(child(sheet, "weeklyError").visible)
            verify(!child(sheet, "saveButton").enabled)
            keyClick(Qt.Key_Return)  // submitting from the title changes nothing either
            compare(TestStore.tasks().length, 0)
        }

        // Only the keyboard: Tab walks every field, chip and button in order, showing each one in
        // the sheet's scrolling area with its ring, and comes round to the title again; Enter
        // presses the focused chip and at last the save button.
        function test_the_keyboard_walks_and_saves_the_sheet() {
            root.height = 520
            const sheet = openSheet("", todayKey)
            const title = child(sheet, "titleField")
            tryVerify(() => title.activeFocus)
            for (const key of [Qt.Key_A, Qt.Key_B])
                keyClick(key)
            sheet.form.pickTimeText(true, "18:00")
            // The end time shows the reminder chips; where they lie is known only once the sheet
            // has laid them out, which a frame does. A person cannot Tab before it.
            waitForRendering(child(sheet, "fieldsScroller"))
            const order = ["noteField", "dateChip0", "dateChip1", "dateChip7", "customDateChip",
                           "repeatChip_none", "repeatChip_daily", "repeatChip_weekly", "startChip", "endChip",
                           "remindChip0", "remindChip15", "remindChip30", "remindChip60", "remindChip120", "remindChip1440",
                           "customRemindChip", "cancelButton", "saveButton", "titleField"]
            const scroller = child(sheet, "fieldsScroller")
            for (const name of order) {
                keyClick(Qt.Key_Tab)
                const item = child(sheet, name)
                tryVerify(() => item.activeFocus, 5000, "Tab reaches " + name)
                const ring = Array.from(item.children).find(c => c.objectName === "focusRing")
                if (ring)
                    verify(ring.visible, "the ring of " + name)
                else
                    verify(name.endsWith("Field"), name + " draws its focus as a field")
                // The buttons stay below the scrolling area; the fields scroll in once focused.
                if (name !== "cancelButton" && name !== "saveButton") {
                    tryVerify(() => {
                        const box = item.mapToItem(scroller, 0, 0)
                        return box.y >= 0 && box.y + item.height <= scroller.height + 0.5
                    }, 5000, name + " is scrolled into view")
                }
            }
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            tryVerify(() => child(sheet, "saveButton").activeFocus, 5000, "Shift+Tab goes back")
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            const daily = child(sheet, "repeatChip_daily")
            verify(daily.activeFocus)
            keyClick(Qt.Key_Return)
            compare(sheet.form.repeat, "daily")
            verify(sheet.opened, "a chip's Enter only picks it")
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Tab)
            verify(child(sheet, "saveButton").activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => !sheet.visible)
            const task = taskTitled("ab")
            verify(task)
            compare(task.repeatMode, "daily")
            compare(task.end, "18:00")
        }

        function test_tab_in_the_note_moves_on_and_ctrl_tab_types_a_tab() {
            const sheet = openSheet("", todayKey)
            const note = child(sheet, "noteField")
            note.forceActiveFocus()
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Tab, Qt.ControlModifier)
            keyClick(Qt.Key_Y)
            compare(note.text, "x\ty")
            verify(note.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(child(sheet, "dateChip0").activeFocus)
            compare(note.text, "x\ty")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(note.activeFocus)
            keyClick(Qt.Key_Return)
            compare(note.text, "x\ty\n", "Return in the note is a new line")
            verify(sheet.opened)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(child(sheet, "titleField").activeFocus)
        }

        // Escape closes a sheet without changes; Enter that no field takes saves.
        function test_escape_closes_a_clean_sheet_and_enter_saves_it() {
            const id = TestStore.addTask(todayKey, "散步", "none")
            let sheet = openSheet(id, "")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
            sheet = openSheet(id, "")
            sheet.form.pickTimeText(true, "07:30")
            keyClick(Qt.Key_Return)
            tryVerify(() => !sheet.visible)
            compare(taskTitled("散步").end, "07:30")
        }

        function test_dismissing_with_changes_asks_first_data() {
            return [
                {tag: "tap outside, keep editing", how: "outside", answer: "confirmCancel", closed: false},
                {tag: "tap outside, discard", how: "outside", answer: "confirmAccept", closed: true},
                {tag: "cancel button, discard", how: "cancel", answer: "confirmAccept", closed: true},
                {tag: "escape, keep editing", how: "escape", answer: "confirmCancel", closed: false},
            ]
        }
        function test_dismissing_with_changes_asks_first(data) {
            const id = TestStore.addTask(todayKey, "读书", "none")
            const sheet = openSheet(id, "")
            const note = child(sheet, "noteField")
            note.text = "第三章"
            verify(sheet.form.dirty)
            if (data.how === "outside")
                tapOutside()
            else if (data.how === "cancel")
                mouseClick(child(sheet, "cancelButton"))
            else
                keyClick(Qt.Key_Escape)
            const dialog = dialogOf(sheet, "discardDialog")
            tryVerify(() => dialog.opened)
            verify(sheet.visible)
            compare(findChild(dialog.contentItem, "confirmTitle").text, "放弃修改？")
            mouseClick(findChild(dialog.contentItem, data.answer))
            tryVerify(() => !dialog.visible)
            tryCompare(sheet, "visible", !data.closed)
            compare(taskTitled("读书").note, "", "nothing was saved")
        }

        function test_a_clean_sheet_closes_at_once() {
            const id = TestStore.addTask(todayKey, "读书", "none")
            const sheet = openSheet(id, "")
            const note = child(sheet, "noteField")
            note.text = "x"
            note.text = ""
            verify(!sheet.form.dirty)
            tapOutside()
            tryVerify(() => !sheet.visible)
            verify(!dialogOf(sheet, "discardDialog").visible)
        }

        function test_deleting_asks_by_the_stored_repeat_data() {
            return [
                {tag: "once", repeat: "none", text: "删除后无法恢复"},
                {tag: "repeating", repeat: "daily", text: "重复计划的全部记录都会被删除"},
            ]
        }
        function test_deleting_asks_by_the_stored_repeat(data) {
            const id = TestStore.addTask(todayKey, "打扫", data.repeat)
            const sheet = openSheet(id, "")
            mouseClick(child(sheet, "deleteButton"))
            const dialog = dialogOf(sheet, "deleteDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.text, data.text)
            mouseClick(findChild(dialog.contentItem, "confirmAccept"))
            tryVerify(() => !sheet.visible)
            compare(TestStore.tasks().length, 0)
        }

        function test_the_custom_date_chip_picks_a_day() {
            const sheet = openSheet("", todayKey)
            mouseClick(child(sheet, "customDateChip"))
            const dialog = dialogOf(sheet, "dateDialog")
            tryVerify(() => dialog.opened)
            // Weeks start on Monday: a Monday's cell opens its row, a Sunday's closes it.
            const firstOfThisMonth = weekday => {
                const now = new Date()
                for (let day = 1; ; ++day)
                    if (new Date(now.getFullYear(), now.getMonth(), day).getDay() === weekday)
                        return findChild(dialog.contentItem, "day_" + todayKey.slice(0, 8) + String(day).padStart(2, "0"))
            }
            compare(firstOfThisMonth(1).x, 0)
            verify(firstOfThisMonth(0).x >= 6 * firstOfThisMonth(1).width, "Sunday is not the last column")
            // A day of this month that no quick-date chip offers.
            const other = todayKey.slice(0, 8) + (todayKey.endsWith("-01") ? "28" : "01")
            mouseClick(findChild(dialog.contentItem, "day_" + other))
            tryVerify(() => !dialog.visible)
            compare(sheet.form.date, other)
            verify(child(sheet, "customDateChip").selected)
        }

        function test_the_custom_reminder_dialog_refuses_out_of_range() {
            const sheet = openSheet("", todayKey)
            sheet.form.pickTime(true, 18, 0)
            waitForRendering(sheet.contentItem)
            mouseClick(child(sheet, "customRemindChip"))
            const dialog = dialogOf(sheet, "remindDialog")
            tryVerify(() => dialog.opened)
            const hours = findChild(dialog.contentItem, "remindHours")
            const minutes = findChild(dialog.contentItem, "remindMinutes")
            hours.text = "168"
            minutes.text = "1"
            // The fields still say what they count once they are filled.
            for (const [unit, field, text] of [["remindHoursUnit", hours, "小时"], ["remindMinutesUnit", minutes, "分钟"]]) {
                const label = findChild(dialog.contentItem, unit)
                verify(label.visible)
                compare(label.text, text)
                verify(label.x > field.x + field.width - 1, unit + " is not beside its field")
            }
            mouseClick(findChild(dialog.contentItem, "remindAccept"))
            const error = findChild(dialog.contentItem, "remindError")
            verify(error.visible)
            compare(error.text, "请输入 1 分钟到 7 天之间的提前量")
            verify(dialog.opened)
            minutes.text = "0"
            mouseClick(findChild(dialog.contentItem, "remindAccept"))
            tryVerify(() => !dialog.visible)
            const chip = child(sheet, "customRemindChip")
            compare(chip.text, "提前 7天")
            verify(chip.selected)
        }

        function test_ai_quick_entry_fills_the_form() {
            TestAi.setConfigured(true, true)
            TestAi.setAnswer({type: "plan", title: "开会", time: "15:00", endTime: "16:00", location: "三楼"})
            const sheet = openSheet("", todayKey)
            const button = child(sheet, "aiButton")
            tryVerify(() => button.visible)
            typeTitle(sheet, "下午三点到四点在三楼开会")
            mouseClick(button)
            tryCompare(child(sheet, "titleField"), "text", "开会")
            compare(child(sheet, "noteField").text, "地点：三楼")
            compare(child(sheet, "startChip").text, "15:00")
            compare(child(sheet, "endChip").text, "16:00")
            compare(TestStore.tasks().length, 0)
            verify(sheet.visible)
        }

        function test_ai_quick_entry_hides_without_settings_data() {
            return [
                {tag: "never set up", cached: false, saved: false, shown: false},
                {tag: "set up since the last read", cached: false, saved: true, shown: true},
                {tag: "switched off since", cached: true, saved: false, shown: false},
            ]
        }
        function test_ai_quick_entry_hides_without_settings(data) {
            TestAi.setConfigured(data.cached, data.saved)
            const sheet = openSheet("", todayKey)
            tryCompare(child(sheet, "aiButton"), "visible", data.shown)
        }

        function test_a_bad_ai_date_is_refused() {
            TestAi.setConfigured(true, true)
            TestAi.setAnswer({type: "plan", title: "开会", date: "2024-02-30"})
            TopToast.hosted = true
            const sheet = openSheet("", todayKey)
            typeTitle(sheet, "某天开会")
            mouseClick(child(sheet, "aiButton"))
            tryCompare(TopToast, "text", "AI 给出的日期「2024-02-30」无效，请重新识别或手动选择日期")
            compare(child(sheet, "titleField").text, "某天开会")
            verify(child(sheet, "dateChip0").selected)
            TopToast.hide()
            TopToast.hosted = false
        }
    }
}
