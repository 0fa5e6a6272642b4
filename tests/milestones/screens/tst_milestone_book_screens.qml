import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the milestone book for people to judge: the days tab's card and the book page over
// twenty milestones (lunar, repeating, past, pinned and the partner's), the book's settings sheet
// and the journal trash, narrow and wide, light and dark. Run by scripts/screens with
// VEYRA_SCREENS_DIR; the pictures are not compared.
Item {
    id: root
    width: 1280
    height: 900

    Rectangle {
        id: frame
        width: 400
        height: 900
        color: Theme.surface
    }

    Component {
        id: cardComponent
        MilestoneBookCard {
            parent: frame
            x: 16
            y: 16
            width: frame.width - 32
        }
    }
    Component {
        id: pageComponent
        MilestoneBookPage {
            parent: frame
            anchors.fill: parent
        }
    }
    Component {
        id: trashComponent
        JournalTrashSheet { parent: frame }
    }

    TestCase {
        name: "MilestoneBookScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function sizes() {
            return [
                {size: "narrow-light", width: 400, dark: false},
                {size: "narrow-dark", width: 400, dark: true},
                {size: "wide-light", width: 1280, dark: false},
                {size: "wide-dark", width: 1280, dark: true},
            ]
        }
        function prepare(data) {
            TestMilestones.clear()
            Services.uiPrefs.bookCollapsedCount = 6
            frame.width = data.width
            Theme.systemDark = data.dark
            fillBook()
        }
        function save(name, data) {
            Screens.shoot(this, LayoutCheck, frame, folder, name + "-" + data.size)
        }
        function fillBook() {
            const day = TestMilestones.dayKey
            const own = [
                {title: "在一起的日子", date: "2021-05-20", repeat: "year", pinned: true, color: "F47983", icon: "favorite"},
                {title: "奶奶生日", date: day(40), repeat: "year", lunar: true, lunarMonth: 8, lunarDay: 15,
                 color: "FFA631", icon: "cake"},
                {title: "交房租", date: day(-28), repeat: "month", color: "4B5CC4", icon: "home"},
                {title: "周会", date: day(-5), repeat: "week", color: "3E6B4F", icon: "work"},
                {title: "考驾照", date: day(2), color: "B0623C", icon: "car"},
                {title: "体检", date: day(3), color: "5D8AA8", icon: "favorite"},
                {title: "搬家", date: day(-12), color: "8C7853", icon: "home", plusOne: true},
                {title: "戒糖开始", date: day(-120), color: "3E6B4F", icon: "favorite", pinned: true},
                {title: "旅行：大理", date: day(25), color: "00A86B", icon: "flight", highlight: true},
                {title: "春节", date: day(60), repeat: "year", lunar: true, lunarMonth: 1, lunarDay: 1,
                 color: "C93756", icon: "party"},
                {title: "毕业", date: day(-400), color: "4B5CC4", icon: "school"},
                {title: "还信用卡", date: day(-20), repeat: "month", color: "B0623C", icon: "shopping",
                 featured: false},
                {title: "一个很长很长的名字，看看一行放不下时怎样截断", date: day(9), color: "FFA631", icon: "cake"},
                {title: "妈妈生日", date: day(150), repeat: "year", color: "F47983", icon: "cake"},
                {title: "面试", date: day(-1), color: "5D8AA8", icon: "work"},
                {title: "闰月纪念", date: day(200), repeat: "year", lunar: true, lunarMonth: 6, lunarDay: 6,
                 lunarLeap: true, color: "8C7853", icon: "favorite"},
            ]
            for (const fields of own)
                TestMilestones.add(Object.assign({reminds: [0]}, fields))
            TestMilestones.pair([
                {id: "p1", title: "她的生日", date: day(18), repeat: "year", color: "F47983", icon: "cake", reminds: [0, 3]},
                {id: "p2", title: "纪念日（她记的）", date: day(1), color: "C93756", icon: "favorite", reminds: [0]},
                {id: "p3", title: "她的考试", date: day(-6), color: "4B5CC4", icon: "school", reminds: []},
                {id: "p4", title: "她的周跑", date: day(-3), repeat: "week", color: "3E6B4F", icon: "favorite",
                 pinned: true, reminds: [0]},
            ])
        }

        function test_card_data() { return sizes() }
        function test_card(data) {
            prepare(data)
            createTemporaryObject(cardComponent, root)
            save("milestone-book-card", data)
        }

        function test_page_data() { return sizes() }
        function test_page(data) {
            prepare(data)
            const page = createTemporaryObject(pageComponent, root)
            save("milestone-book-page", data)
            // The lunar and past milestones further down.
            const list = page.list
            list.positionViewAtEnd()
            // As far as a person can scroll: past the last row, clear of the add button.
            list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height
            save("milestone-book-page-end", data)
        }

        function test_settings_data() { return sizes() }
        function test_settings(data) {
            prepare(data)
            const page = createTemporaryObject(pageComponent, root, {source: MilestoneBookSource.Couple})
            const sheet = page.openSettings()
            sheet.parent = frame
            tryVerify(() => sheet.opened)
            save("milestone-book-settings", data)
            sheet.close()
            tryVerify(() => !sheet.visible)
        }

        function test_journal_trash_data() { return sizes() }
        function test_journal_trash(data) {
            prepare(data)
            TestMilestones.addJournal("a", "周末去了海边", "", "excited")
            TestMilestones.addJournal("b", "", "今天很累，但是把报告写完了。明天继续。", "tired")
            TestMilestones.addJournal("c", "", "")  // blank: removed, not trashed
            TestMilestones.addJournal("d", "", "", "calm")
            TestMilestones.addJournal("e", "读书笔记", "")
            for (const id of ["a", "b", "c", "d", "e"])
                TestMilestones.deleteJournal(id)
            const sheet = createTemporaryObject(trashComponent, root)
            sheet.open()
            tryVerify(() => sheet.opened)
            save("journal-trash", data)
        }
    }
}
