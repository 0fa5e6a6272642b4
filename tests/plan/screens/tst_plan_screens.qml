import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the plan tab for people to judge: the day and the week over a realistic day of
// tasks, a row slid open, a row's pill and a lifted row, the yesterday dialog and the find-old-task
// sheet, narrow and wide, light and dark, each
// with its layout check. scripts/screens names the folder for the pictures in VEYRA_SCREENS_DIR;
// the test run checks the layouts only. The pictures are not compared.
Item {
    id: root
    width: 400
    height: 800

    TransientLayer {}

    // The window is the screen: sheets and dialogs are centred in the window's overlay.
    Rectangle {
        id: frame
        anchors.fill: parent
        color: Theme.pageBackground

        SwipeRowScope {
            id: scope
            anchors.fill: parent
        }
    }

    Component {
        id: pageComponent
        PlanPage { anchors.fill: parent }
    }

    TestCase {
        name: "PlanScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function sizes() {
            return [
                {tag: "narrow-light", width: 400, height: 800, dark: false},
                {tag: "narrow-dark", width: 400, height: 800, dark: true},
                {tag: "wide-light", width: 1280, height: 800, dark: false},
                {tag: "wide-dark", width: 1280, height: 800, dark: true},
            ]
        }
        function prepare(data) {
            TestTasks.clear()
            root.width = data.width
            root.height = data.height
            Theme.systemDark = data.dark
            // The window follows on its own time; presses beyond its old size would be lost.
            tryCompare(root.Window.window, "width", data.width)
        }
        // Today's tasks, one of them done, a daily one, and what is left of yesterday.
        function seedDay() {
            const today = TestTasks.todayKey()
            const yesterday = TestTasks.dayAfter(today, -1)
            TestTasks.add(today, "给妈妈打电话，问问周末体检的结果")
            TestTasks.add(today, "整理季度报告的数据表，把三月份的销售额核对一遍，再发给王经理确认")
            TestTasks.add(today, "买菜：西红柿、鸡蛋、青菜")
            TestTasks.setDone(TestTasks.add(today, "交水电费"), today)
            TestTasks.addDaily(yesterday, "读书 30 分钟")
            TestTasks.add(yesterday, "回复房东的消息")
            TestTasks.add(yesterday, "预约周六的牙医")
            TestTasks.add(TestTasks.dayAfter(today, -4), "交房租")
            TestTasks.add(TestTasks.dayAfter(today, 2), "去邮局寄包裹")
            return yesterday
        }
        function makePage() {
            const page = createTemporaryObject(pageComponent, scope)
            tryCompare(findChild(page, "planBody"), "opacity", 1)
            return page
        }

        function test_day_data() { return sizes() }
        function test_day(data) {
            prepare(data)
            seedDay()
            makePage()
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-day-" + data.tag)
        }

        // The second task of the day, as a row of the page's list of its own tasks.
        function secondRow(page) {
            const list = findChild(page, "ownList")
            tryVerify(() => list.count > 1)
            return {list: list, row: findChild(list.itemAt(1), "taskRow-" + list.itemAt(1).taskId)}
        }

        // The delete pane slid open: the title stays readable beside it.
        function test_day_swiped_data() { return sizes() }
        function test_day_swiped(data) {
            prepare(data)
            seedDay()
            const page = makePage()
            const row = secondRow(page).row
            const y = row.height / 2
            const travel = row.width * 0.3
            mousePress(row, row.width - 40, y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(row, row.width - 40 - travel * i / 10, y, 5, Qt.LeftButton)
            mouseRelease(row, row.width - 40 - travel, y, Qt.LeftButton, Qt.NoModifier, 5)
            tryVerify(() => row.swipePane.openSide === SwipePane.End)
            tryCompare(findChild(row, "swipeSurface"), "x", row.swipePane.offset)
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-day-swiped-" + data.tag)
            row.swipePane.close()
        }

        // A long press opens the row's pill; moving on lifts the row.
        function test_day_pill_and_drag_data() { return sizes() }
        function test_day_pill_and_drag(data) {
            prepare(data)
            seedDay()
            const page = makePage()
            const shown = secondRow(page)
            const list = shown.list
            list.longPressInterval = 20
            const at = shown.row.mapToItem(list, shown.row.width / 2, shown.row.height / 2)
            mousePress(list, at.x, at.y)
            tryVerify(() => list.pillIndex === 1)
            const entries = findChild(Overlay.overlay, "pillActions")
            tryVerify(() => entries && entries.visible && entries.width > 0)
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-day-pill-" + data.tag)
            for (let i = 1; i <= 6; ++i)
                mouseMove(list, at.x, at.y + 6 * i, -1, Qt.LeftButton)
            tryVerify(() => findChild(list, "liftedRow").visible)
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-day-drag-" + data.tag)
            mouseRelease(list, at.x, at.y + 36, Qt.LeftButton)
            tryVerify(() => !findChild(list, "liftedRow").visible)
        }

        function test_week_data() { return sizes() }
        function test_week(data) {
            prepare(data)
            seedDay()
            const page = makePage()
            page.controller.mode = PlanViewMode.Week
            tryCompare(findChild(page, "weekBody"), "y", 0)
            tryCompare(findChild(page, "weekBody"), "opacity", 1)
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-week-" + data.tag)
        }

        function test_yesterday_dialog_data() { return sizes() }
        function test_yesterday_dialog(data) {
            prepare(data)
            seedDay()
            makePage()
            const dialog = Sheets.openPopup(frame, "qrc:/Veyra/Plan/YesterdayDialog.qml", {})
            tryVerify(() => dialog.opened)
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-yesterday-" + data.tag)
            dialog.close()
            tryVerify(() => !dialog.visible)
        }

        function test_find_old_task_sheet_data() { return sizes() }
        function test_find_old_task_sheet(data) {
            prepare(data)
            seedDay()
            const page = makePage()
            mouseClick(findChild(page, "findOldTasks"))
            let sheet = null
            tryVerify(() => (sheet = findChild(page, "findOldTaskSheet")) && sheet.opened)
            Screens.shoot(this, LayoutCheck, frame, folder, "plan-find-old-" + data.tag)
            sheet.done(undefined)
            tryVerify(() => !findChild(page, "findOldTaskSheet"))
        }
    }
}
