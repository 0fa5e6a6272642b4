import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the milestone sheet (solar and lunar, with its preview), its three pickers and the
// mood sheet for people to judge, narrow and wide, light and dark, each with its layout check.
// scripts/screens names the folder for the pictures in VEYRA_SCREENS_DIR; the test run checks the
// layouts only. The pictures are not compared.
Item {
    id: root
    width: 1280
    height: 900

    Item {
        id: frame
        width: 400
        height: 900
    }

    EntryMood {
        id: todayMood
        store: Services.store
    }

    Component {
        id: editSheetComponent
        MilestoneEditSheet { parent: frame }
    }
    Component {
        id: moodSheetComponent
        MoodSheet { parent: frame; entryMood: todayMood }
    }

    TestCase {
        name: "MilestoneScreens"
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
            frame.width = data.width
            Theme.systemDark = data.dark
        }
        function save(name, data) {
            Screens.shoot(this, LayoutCheck, frame, folder, name + "-" + data.size)
        }
        function openEditSheet(id) {
            const sheet = createTemporaryObject(editSheetComponent, root)
            verify(sheet.openFor(id))
            tryVerify(() => sheet.opened)
            return sheet
        }

        function test_solar_sheet_data() { return sizes() }
        function test_solar_sheet(data) {
            prepare(data)
            const id = TestMilestones.add({title: "在一起的第一天", date: "2021-05-20", repeat: "year",
                                           reminds: [0, 3], pinned: true, color: "F47983", icon: "favorite"})
            const sheet = openEditSheet(id)
            save("milestone-sheet-solar", data)
            sheet.close()
        }

        function test_lunar_sheet_data() { return sizes() }
        function test_lunar_sheet(data) {
            prepare(data)
            const sheet = openEditSheet("")
            sheet.form.title = "奶奶生日"
            sheet.form.toggleLunar(true)
            sheet.form.chooseLunarDate(8, 15)
            sheet.form.chooseRemindDays(7)
            sheet.form.chooseIcon("cake")
            sheet.form.chooseColor("FFA631")
            sheet.form.highlight = true
            save("milestone-sheet-lunar", data)
            sheet.close()
        }

        function test_pickers_data() { return sizes() }
        function test_pickers(data) {
            prepare(data)
            const sheet = openEditSheet("")
            sheet.form.toggleLunar(true)
            const pickers = [
                {name: "lunarSheet", open: popup => popup.openAt(2025, -6, 30)},
                {name: "remindSheet", open: popup => popup.openAt(3)},
                {name: "repeatSheet", open: popup => popup.open()},
            ]
            for (const picker of pickers) {
                const popup = findChild(sheet, picker.name)
                // Presented for the frame's width, as in a window of that size.
                popup.parent = frame
                picker.open(popup)
                tryVerify(() => popup.opened)
                save("milestone-" + picker.name, data)
                popup.close()
                tryVerify(() => !popup.visible)
            }
            sheet.close()
        }

        function test_mood_sheet_data() { return sizes() }
        function test_mood_sheet(data) {
            prepare(data)
            todayMood.loadToday()
            todayMood.tap("calm")
            const sheet = createTemporaryObject(moodSheetComponent, root)
            sheet.open()
            tryVerify(() => sheet.opened)
            save("mood-sheet", data)
        }
    }
}
