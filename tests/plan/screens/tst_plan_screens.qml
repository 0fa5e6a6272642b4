import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the plan tab for people to judge: the day and the week over a realistic day of
// tasks, the yesterday dialog and the find-old-task sheet, narrow and wide, light and dark, each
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

        function test_week_data() { return sizes() }
        function test_week(data) {
            prepare(data)
            seedDay()
            const page = makePage()
            page.controller.mode = PlanPageController.Week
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
