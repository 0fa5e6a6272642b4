import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones
import VeyraTest

// The mood pill and sheet of today's entry: picking a mood stores it at once, tapping the marked
// mood clears it again.
Item {
    id: root
    width: 420
    height: 800

    EntryMood {
        id: todayMood
        store: Services.store
    }

    Component {
        id: pillComponent
        MoodPill { entryMood: todayMood }
    }

    TestCase {
        name: "MoodSheet"
        when: windowShown

        function init() {
            TestJournal.clear()
            todayMood.load(TestJournal.todayKey(), "")
        }

        function openSheet(pill) {
            mouseClick(pill)
            const sheet = findChild(pill, "moodSheet")
            verify(sheet)
            tryVerify(() => sheet.opened)
            return sheet
        }
        function tile(sheet, mood) {
            const item = findChild(sheet.contentItem, "moodTile_" + mood)
            verify(item, mood)
            return item
        }

        function test_picking_and_clearing_a_mood() {
            const pill = createTemporaryObject(pillComponent, root)
            compare(findChild(pill, "moodPillLabel").text, "记录心情")

            let sheet = openSheet(pill)
            compare(findChild(sheet.contentItem, "moodSheetTitle").text, "今天的心情")
            verify(!tile(sheet, "focused").Accessible.checked)
            mouseClick(tile(sheet, "focused"))
            tryVerify(() => !sheet.visible)
            compare(findChild(pill, "moodPillLabel").text, "感恩的心")
            compare(TestJournal.firstEntry(TestJournal.todayKey()).mood, "focused")

            sheet = openSheet(pill)
            verify(tile(sheet, "focused").Accessible.checked)
            mouseClick(tile(sheet, "focused"))
            tryVerify(() => !sheet.visible)
            compare(findChild(pill, "moodPillLabel").text, "记录心情")
            compare(Object.keys(TestJournal.firstEntry(TestJournal.todayKey())).length, 0)
        }
    }
}
