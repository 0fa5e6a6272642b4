import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones
import VeyraTest

// The milestone sheet opened over a window: adding a lunar milestone through its pickers, editing
// one, the unsaved-change question and deleting, against the engine's store.
Item {
    id: root
    width: 420
    height: 900

    Component {
        id: sheetComponent
        MilestoneEditSheet {}
    }

    TestCase {
        name: "MilestoneEditSheet"
        when: windowShown

        function init() {
            TestMilestones.clear()
        }

        function openSheet(milestoneId) {
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(sheet)
            verify(sheet.openFor(milestoneId))
            tryVerify(() => sheet.opened)
            return sheet
        }
        function child(parentItem, name) {
            const item = findChild(parentItem, name)
            verify(item, name)
            return item
        }
        function tap(parentItem, name) {
            const item = child(parentItem, name)
            tryVerify(() => item.visible && item.enabled, 5000, name)
            mouseClick(item)
        }
        // A new month's day chips are placed when the sheet is next drawn.
        function tapDay(lunar, day) {
            const placed = () => {
                const first = findChild(lunar.contentItem, "lunarDay1")
                const chip = findChild(lunar.contentItem, "lunarDay" + day)
                return first && chip && (chip.x !== first.x || chip.y !== first.y) ? chip : null
            }
            tryVerify(() => placed() !== null, 5000, "day chips placed")
            mouseClick(placed())
        }
        function typeTitle(sheet, text) {
            const field = child(sheet.contentItem, "milestoneTitleField")
            field.text = text
            field.textEdited()
        }
        function openedPopup(sheet, name) {
            const popup = child(sheet, name)
            tryVerify(() => popup.opened, 5000, name)
            return popup
        }

        function test_adding_a_lunar_yearly_milestone_with_a_reminder() {
            const sheet = openSheet("")
            const content = sheet.contentItem
            compare(child(content, "saveButton").text, "添加")
            verify(!child(content, "saveButton").enabled)
            compare(child(content, "previewTitle").text, "未命名")
            typeTitle(sheet, "奶奶生日")
            compare(child(content, "previewTitle").text, "奶奶生日")

            tap(content, "lunarSegment")
            verify(child(content, "dateText").text.startsWith("农历"))
            compare(sheet.form.repeatLabel, "每年重复")

            tap(content, "dateButton")
            const lunar = openedPopup(sheet, "lunarSheet")
            tap(lunar.contentItem, "lunarMonth8")
            tapDay(lunar, 15)
            compare(child(lunar.contentItem, "lunarConfirm").text, "选定 八月十五")
            tap(lunar.contentItem, "lunarConfirm")
            tryVerify(() => !lunar.visible)
            compare(child(content, "dateText").text, "农历八月十五")

            tap(content, "remindRow")
            const remind = openedPopup(sheet, "remindSheet")
            const tumbler = child(remind.contentItem, "remindTumbler")
            tumbler.forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            tryCompare(remind.wheel, "days", 3)
            tap(remind.contentItem, "remindConfirm")
            tryVerify(() => !remind.visible)
            compare(child(content, "previewLine").text, "农历八月十五 · 提前 3 天")

            tap(content, "saveButton")
            tryVerify(() => !sheet.visible)
            const stored = TestMilestones.milestones()
            compare(stored.length, 1)
            compare(stored[0].title, "奶奶生日")
            compare(stored[0].repeat, "year")
            verify(stored[0].lunar)
            compare(stored[0].lunarMonth, 8)
            compare(stored[0].lunarDay, 15)
            compare(stored[0].reminds, [3])
        }

        // The reminder wheel stands over the edit sheet, itself modal: the wheel reaches it.
        function test_the_mouse_wheel_turns_the_reminder_wheel_over_the_sheet() {
            const sheet = openSheet("")
            tap(sheet.contentItem, "remindRow")
            const remind = openedPopup(sheet, "remindSheet")
            const tumbler = child(remind.contentItem, "remindTumbler")
            tryVerify(() => !tumbler.moving)
            waitForRendering(tumbler)
            const from = remind.wheel.days
            mouseWheel(tumbler, tumbler.width / 2, tumbler.height / 2, 0, -120)
            tryVerify(() => remind.wheel.days !== from, 5000, "the reminder wheel turned")
        }

        function test_editing_changes_only_what_was_touched() {
            const id = TestMilestones.add({title: "房租", date: "2026-01-05", repeat: "month", reminds: [3, 7],
                                           color: "B0623C"})
            const sheet = openSheet(id)
            const content = sheet.contentItem
            compare(child(content, "saveButton").text, "保存")
            compare(child(content, "dateText").text, "每月5号")
            verify(child(content, "color_current").Accessible.checked)

            tap(content, "repeatRow")
            const repeat = openedPopup(sheet, "repeatSheet")
            tap(repeat.contentItem, "repeat_week")
            tryVerify(() => !repeat.visible)
            verify(child(content, "dateText").text.startsWith("每周星期"))
            tap(content, "color_3E6B4F")
            verify(!findChild(content, "color_current"))
            tap(content, "saveButton")
            tryVerify(() => !sheet.visible)
            const stored = TestMilestones.milestones()[0]
            compare(stored.repeat, "week")
            compare(stored.color, "3E6B4F")
            compare(stored.reminds, [3, 7])
        }

        function test_dismissing_with_changes_asks_first() {
            const id = TestMilestones.add({title: "相识", date: "2020-05-20", repeat: "year"})
            // Unchanged, Escape closes at once.
            let sheet = openSheet(id)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)

            sheet = openSheet(id)
            const content = sheet.contentItem
            tap(content, "advancedRow")
            tap(content, "highlightRowSwitch")
            verify(sheet.form.dirty)
            keyClick(Qt.Key_Escape)
            const discard = openedPopup(sheet, "discardDialog")
            compare(child(discard.contentItem, "confirmCancel").text, "继续编辑")
            tap(discard.contentItem, "confirmCancel")
            tryVerify(() => !discard.visible)
            verify(sheet.opened)

            tap(content, "cancelButton")
            tryVerify(() => discard.opened)
            tap(discard.contentItem, "confirmAccept")
            tryVerify(() => !sheet.visible)
            verify(!TestMilestones.milestones()[0].highlight)
        }

        function test_dismissed_pickers_change_nothing() {
            const sheet = openSheet("")
            const content = sheet.contentItem
            tap(content, "repeatRow")
            const repeat = openedPopup(sheet, "repeatSheet")
            repeat.close()
            tryVerify(() => !repeat.visible)
            tap(content, "dateButton")
            const dateDialog = openedPopup(sheet, "dateDialog")
            dateDialog.close()
            tryVerify(() => !dateDialog.visible)
            compare(sheet.form.repeat, "none")
            compare(sheet.form.date, TestMilestones.todayKey())
            verify(!sheet.form.dirty)
        }

        function test_deleting_asks_and_removes_at_once() {
            const id = TestMilestones.add({title: "旅行", date: "2027-01-01"})
            const sheet = openSheet(id)
            tap(sheet.contentItem, "deleteButton")
            const question = openedPopup(sheet, "deleteDialog")
            compare(child(question.contentItem, "confirmTitle").text, "删除这条倒数日？")
            tap(question.contentItem, "confirmAccept")
            tryVerify(() => !sheet.visible)
            compare(TestMilestones.milestones().length, 0)
        }
    }
}
