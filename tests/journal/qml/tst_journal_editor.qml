import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import VeyraTest

// The journal editor on the days tab: typing is saved after the pause and is there again when
// the page comes back; two entries a day with their tabs, moods and today's weather; pictures
// made here are added and removed; text files are imported in UTF-8 and GB18030, and a too-large
// one is refused; deleting with undo; sharing with the partner while paired; the nearest
// milestone beside today; on a wide window the two panes scroll apart; typing across midnight
// keeps the entry until the fields are left, also while a dialog takes the keyboard.
Item {
    id: root
    width: 480
    height: 1400

    Component {
        id: pageComponent
        JournalPage { anchors.fill: parent }
    }

    Component {
        id: widePage
        JournalPage { width: 940; height: 600; windowWidth: 1020 }
    }

    // A modal offer that takes the keyboard, as the yesterday dialog does at midnight.
    Component {
        id: modalOffer
        Dialog {
            modal: true
            focus: true
            TextField { objectName: "offerField"; focus: true }
        }
    }

    TestCase {
        name: "JournalEditor"
        when: windowShown

        function init() {
            TestJournal.clear()
            // Toasts show only where a layer hosts them.
            TopToast.hosted = true
        }
        function cleanup() {
            TopToast.hosted = false
        }
        function openPage() {
            const page = createTemporaryObject(pageComponent, root)
            verify(page)
            waitForRendering(page)
            return page
        }
        function typeInto(page, name, text) {
            const field = findChild(page, name)
            verify(field)
            mouseClick(field)
            for (const c of text)
                keyClick(c)
        }

        function test_typing_is_saved_and_comes_back() {
            let page = openPage()
            const area = findChild(page, "journalTextArea")
            const card = findChild(page, "journalEditorCard")
            const placeBefore = area.mapToItem(card, 0, 0).y
            typeInto(page, "journalTextArea", "rain")
            tryCompare(findChild(page, "saveLabel"), "text", "保存中… · 4 字")
            tryVerify(() => TestJournal.firstEntry(TestJournal.todayKey()).text === "rain", 5000)
            tryVerify(() => findChild(page, "saveLabel").text.startsWith("已保存 "), 5000)
            // The first tab takes the place kept for it: the text stays where it is typed.
            tryVerify(() => findChild(page, "entryTab_第 1 篇") !== null)
            waitForRendering(page)
            compare(area.mapToItem(card, 0, 0).y, placeBefore)
            page.destroy()
            tryVerify(() => findChild(root, "journalEditorCard") === null)
            page = openPage()
            compare(findChild(page, "journalTextArea").text, "rain")
            compare(findChild(page, "entryTab_第 1 篇").visible, true)
        }

        function waitForSave(page) {
            tryVerify(() => findChild(page, "saveLabel").text.startsWith("已保存 "), 5000)
        }
        function pickMood(page, mood) {
            const pill = findChild(page, "moodPill")
            mouseClick(pill)
            const sheet = findChild(pill, "moodSheet")
            tryVerify(() => sheet.opened)
            const tile = findChild(sheet.contentItem, "moodTile_" + mood)
            verify(tile, mood)
            mouseClick(tile)
            tryVerify(() => !sheet.visible)
        }

        // A mood is stored at once: the label says so like for typing.
        function test_picking_a_mood_reads_saved() {
            const page = openPage()
            compare(findChild(page, "saveLabel").text, "自动保存 · 0 字")
            pickMood(page, "calm")
            waitForSave(page)
            compare(TestJournal.firstEntry(TestJournal.todayKey()).mood, "calm")
        }

        function test_two_entries_a_day_with_moods_and_the_weather() {
            const page = openPage()
            // Today's weather shows in the row before anything is written.
            tryCompare(findChild(findChild(page, "journalEditorCard"), "weatherText"), "text", "多云 23°C")
            typeInto(page, "journalTextArea", "morning")
            pickMood(page, "calm")
            waitForSave(page)
            mouseClick(findChild(page, "addEntryButton"))
            tryVerify(() => findChild(page, "entryTab_第 2 篇") !== null)
            compare(findChild(page, "journalTextArea").text, "")
            compare(findChild(page, "moodPillLabel").text, "记录心情")
            typeInto(page, "journalTextArea", "night")
            pickMood(page, "moved")
            waitForSave(page)

            mouseClick(findChild(page, "entryTab_第 1 篇"))
            compare(findChild(page, "journalTextArea").text, "morning")
            compare(findChild(page, "moodPillLabel").text, "平静安稳")
            mouseClick(findChild(page, "entryTab_第 2 篇"))
            compare(findChild(page, "journalTextArea").text, "night")
            compare(findChild(page, "moodPillLabel").text, "馋馋馋")
            compare(findChild(findChild(page, "journalEditorCard"), "weatherText").text, "多云 23°C")
            const first = TestJournal.firstEntry(TestJournal.todayKey())
            compare(first.text, "morning")
            compare(first.mood, "calm")

            // Yesterday shows no weather, not even for a further entry made there.
            mouseClick(findChild(page, "previousDayButton"))
            verify(!findChild(findChild(page, "journalEditorCard"), "weatherText").visible)
            mouseClick(findChild(page, "addEntryButton"))
            verify(!findChild(findChild(page, "journalEditorCard"), "weatherText").visible)

            // The first entry was written after the lookup: the next start of the page stores it.
            page.destroy()
            tryVerify(() => findChild(root, "journalEditorCard") === null)
            openPage()
            tryCompare(TestJournal.firstEntry(TestJournal.todayKey()), "weather", "多云 23°C")
        }

        // Ctrl+N is the tab's "new", as "再写一篇" is: a further entry with the text under the
        // hands; an open dialog holds it back.
        function test_ctrl_n_starts_a_further_entry_unless_a_dialog_is_open() {
            const page = openPage()
            typeInto(page, "journalTextArea", "morning")
            waitForSave(page)
            keySequence(StandardKey.New)
            tryVerify(() => findChild(page, "entryTab_第 2 篇") !== null)
            const area = findChild(page, "journalTextArea")
            compare(area.text, "")
            verify(area.activeFocus)

            const offer = createTemporaryObject(modalOffer, page)
            offer.open()
            tryVerify(() => findChild(offer.contentItem, "offerField").activeFocus)
            keySequence(StandardKey.New)
            verify(findChild(page, "entryTab_第 3 篇") === null, "no entry behind the dialog")
        }

        function test_deleting_asks_and_undo_brings_the_entry_back() {
            const page = openPage()
            typeInto(page, "journalTextArea", "to go")
            waitForSave(page)
            mouseClick(findChild(page, "deleteEntryButton"))
            const dialog = findChild(page, "journalDeleteDialog")
            tryVerify(() => dialog.opened)
            dialog.done(false)
            tryVerify(() => !dialog.visible)
            compare(TestJournal.firstEntry(TestJournal.todayKey()).text, "to go")

            mouseClick(findChild(page, "deleteEntryButton"))
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog.contentItem, "confirmAccept"))
            tryCompare(TopToast, "text", "已删除，可在「最近删除」找回")
            compare(TestJournal.journalSize(), 0)
            compare(findChild(page, "journalTextArea").text, "")
            verify(!findChild(page, "deleteEntryButton").visible)
            TopToast.tapAction()
            tryCompare(findChild(page, "journalTextArea"), "text", "to go")
            compare(TestJournal.firstEntry(TestJournal.todayKey()).text, "to go")
        }

        function test_an_entry_is_shared_while_paired() {
            const page = openPage()
            const pill = findChild(page, "sharePill")
            typeInto(page, "journalTextArea", "for you")
            waitForSave(page)
            verify(!pill.visible, "not paired")
            TestJournal.setPaired(true)
            tryVerify(() => pill.visible)
            compare(pill.text, "给 TA 看")
            mouseClick(pill)
            tryCompare(pill, "text", "TA 可见")
            verify(TestJournal.firstEntry(TestJournal.todayKey()).shared)
            mouseClick(pill)
            tryCompare(pill, "text", "给 TA 看")
            verify(!TestJournal.firstEntry(TestJournal.todayKey()).shared)

            // A day without a stored entry has nothing to share.
            mouseClick(findChild(page, "previousDayButton"))
            verify(!pill.visible)
            TestJournal.setPaired(false)
            mouseClick(findChild(page, "nextDayButton"))
            verify(!pill.visible, "unpaired again")
        }

        function test_today_carries_the_nearest_milestone_and_another_day_fades_in() {
            TestJournal.addMilestone(TestJournal.dayKey(3), "纪念日", "F47983")
            TestJournal.addMilestone(TestJournal.dayKey(9), "妈妈生日", "5B8DEF")
            const page = openPage()
            const chip = findChild(page, "headerMilestoneChip")
            tryVerify(() => chip.visible)
            compare(findChild(chip, "headerMilestoneText").text, "纪念日 · 还有 3 天")

            // The earlier day's block comes in and ends where it belongs.
            const card = findChild(page, "journalEditorCard")
            let faintest = 1
            card.opacityChanged.connect(() => faintest = Math.min(faintest, card.opacity))
            mouseClick(findChild(page, "previousDayButton"))
            verify(!chip.visible, "on an earlier day")
            tryVerify(() => faintest < 1 && card.opacity === 1, 5000)
            mouseClick(findChild(page, "backToTodayChip"))
            tryVerify(() => chip.visible)
        }

        // Typing across midnight: the entry stays under the hands, also going from the body to the
        // title; once the fields are left the page moves to the new today, what was typed kept on
        // the day it was written.
        function test_typing_across_midnight_keeps_the_entry_until_the_fields_are_left() {
            TestDays.begin("2024-03-05T23:59:00", "Europe/Berlin")
            try {
                const page = openPage()
                const editor = findChild(page, "journalEditor")
                const area = findChild(page, "journalTextArea")
                const title = findChild(page, "journalTitleField")
                const dayLabel = findChild(page, "shownDayLabel")
                compare(dayLabel.text, "今天")
                typeInto(page, "journalTextArea", "late")

                TestDays.runUntil("2024-03-06T00:00:30")
                compare(editor.dayKey, "2024-03-05")
                compare(dayLabel.text, "3月5日")
                keyClick("r")
                compare(area.text, "later")
                mouseClick(title)
                keyClick("t")
                compare(editor.dayKey, "2024-03-05")

                title.focus = false
                tryCompare(editor, "dayKey", "2024-03-06")
                compare(dayLabel.text, "今天")
                compare(area.text, "")
                compare(title.text, "")
                compare(TestJournal.firstEntry("2024-03-05").text, "later")
                compare(TestJournal.firstEntry("2024-03-05").title, "t")
            } finally {
                TestDays.end()
            }
        }

        function test_a_dialog_that_takes_the_keyboard_at_midnight_keeps_the_entry() {
            TestDays.begin("2024-03-05T23:59:00", "Europe/Berlin")
            try {
                const page = openPage()
                const editor = findChild(page, "journalEditor")
                const area = findChild(page, "journalTextArea")
                typeInto(page, "journalTextArea", "late")

                const offer = createTemporaryObject(modalOffer, page)
                offer.open()
                tryVerify(() => !area.activeFocus && findChild(offer.contentItem, "offerField").activeFocus)
                TestDays.runUntil("2024-03-06T00:00:30")
                offer.close()
                tryVerify(() => !offer.visible)
                compare(editor.dayKey, "2024-03-05")
                compare(area.text, "late")

                mouseClick(area)
                area.focus = false
                tryCompare(editor, "dayKey", "2024-03-06")
                compare(TestJournal.firstEntry("2024-03-05").text, "late")
            } finally {
                TestDays.end()
            }
        }

        // On today the step forward is disabled, and says why when the pointer rests on it.
        function test_the_disabled_next_day_says_it_is_today() {
            const page = openPage()
            const next = findChild(page, "nextDayButton")
            verify(!next.enabled)
            const tip = ToolTip.toolTip
            mouseMove(next, next.width / 2, next.height / 2)
            tryVerify(() => tip.visible && tip.text === "已是今天", 5000)
        }

        function test_a_wide_window_scrolls_the_cards_and_the_editor_apart() {
            const page = createTemporaryObject(widePage, root)
            waitForRendering(page)
            const cards = findChild(page, "cardsScroller")
            const editorPane = findChild(page, "editorScroller")
            verify(cards.visible && editorPane.visible)
            verify(cards.contentHeight > cards.height, "the cards are longer than the window")
            mouseWheel(cards, cards.width / 2, cards.height / 2, 0, -360)
            tryVerify(() => cards.contentY > 0)
            compare(editorPane.contentY, 0)
            verify(findChild(page, "journalTextArea").visible)
        }

        function test_pictures_are_added_and_removed() {
            const page = openPage()
            const folder = TestJournal.newFolder()
            TestFiles.handIn([TestJournal.makePicture(folder, "a.png"), TestJournal.makePicture(folder, "b.png"),
                              TestJournal.makePicture(folder, "c.png")])
            mouseClick(findChild(page, "addImageButton"))
            tryVerify(() => TestJournal.firstEntry(TestJournal.todayKey()).images !== undefined
                      && TestJournal.firstEntry(TestJournal.todayKey()).images.length === 3, 5000)
            const strip = findChild(page, "journalImageStrip")
            verify(strip.visible)
            const first = TestJournal.firstEntry(TestJournal.todayKey()).images[0]
            compare(TestJournal.picture(first).format, "jpeg")
            let remove = null
            tryVerify(() => (remove = findChild(strip, "removeImage_0")) !== null)
            mouseClick(remove)
            tryCompare(TestJournal.firstEntry(TestJournal.todayKey()).images, "length", 2)
            tryVerify(() => !TestJournal.exists(first), 5000)
        }

        function test_text_files_are_imported_and_large_ones_refused() {
            const page = openPage()
            const folder = TestJournal.newFolder()
            TestFiles.handIn([TestJournal.makeText(folder, "a.txt", "  今天晴  \n")])
            mouseClick(findChild(page, "importTextButton"))
            tryCompare(findChild(page, "journalTextArea"), "text", "今天晴")
            TestFiles.handIn([TestJournal.makeText(folder, "b.txt", "樱花开了", true)])
            mouseClick(findChild(page, "importTextButton"))
            tryCompare(findChild(page, "journalTextArea"), "text", "今天晴\n\n樱花开了")
            tryVerify(() => TestJournal.firstEntry(TestJournal.todayKey()).text === "今天晴\n\n樱花开了", 5000)

            TestFiles.handIn([TestJournal.makeText(folder, "big.txt", "a".repeat(1024), false, 1025)])
            mouseClick(findChild(page, "importTextButton"))
            tryCompare(TopToast, "text", "文件太大，请选择 1 MB 以内的文本文件")
            compare(findChild(page, "journalTextArea").text, "今天晴\n\n樱花开了")
        }
    }
}
