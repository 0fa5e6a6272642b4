import QtQuick
import QtQuick.Controls.Material
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the days tab's journal views for people to judge, narrow and wide, light and dark:
// the editor on a day with two entries, pictures and moods, the tab with its mood calendar and history, the history with search results, the reader and
// the card share page. Run by scripts/screens, which names the folder in VEYRA_SCREENS_DIR; the
// pictures are not compared.
Item {
    id: root
    width: 1280
    height: 1100

    // The page on the application's ground, with the text fields in the theme's light or dark.
    Rectangle {
        id: frame
        width: 400
        height: 1100
        color: Theme.pageBackground
        Material.theme: Theme.dark ? Material.Dark : Material.Light
    }

    Component {
        id: pageComponent
        JournalPage { parent: frame; anchors.fill: parent; windowWidth: frame.width }
    }
    Component {
        id: readerComponent
        JournalReaderSheet { parent: frame }
    }
    Component {
        id: shareComponent
        JournalSharePage { parent: frame }
    }

    TestCase {
        name: "JournalScreens"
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
            TestJournal.clear()
            frame.width = data.width
            Theme.systemDark = data.dark
            const entries = [
                {days: 0, title: "开学第一天", text: "早上六点就醒了，背着新书包去学校。新同桌很爱笑，午饭的番茄炒蛋有点咸。", mood: "excited"},
                {days: -1, title: "雨天", text: "下了一整天的雨，窝在家里看完了一本小说。", mood: "calm"},
                {days: -1, id: "night", title: "", text: "睡前和妈妈打了很久的电话，聊到外婆家的院子。", mood: "moved"},
                {days: -2, title: "加班", text: "项目上线前的最后一晚，十一点才到家。", mood: "tired"},
                {days: -4, title: "周末野餐", text: "在湖边铺了野餐垫，风很大，三明治差点被吹跑。", mood: "good"},
                {days: -9, title: "体检", text: "结果都正常，松了一口气。"},
                {days: -35, title: "搬家", text: "新家的阳台能看到日落。", mood: "grateful"},
                {days: -40, title: "", text: "有点低落，早点睡吧。", mood: "low"},
            ]
            for (const e of entries) {
                verify(TestJournal.addEntry({date: TestJournal.dayKey(e.days), id: e.id || "", title: e.title,
                                             text: e.text, mood: e.mood || ""}))
            }
            TestJournal.addMilestone(TestJournal.dayKey(3), "纪念日", "F47983")
            TestJournal.addMilestone(TestJournal.dayKey(-6), "妈妈生日", "5B8DEF")
        }
        function save(name, data) {
            Screens.shoot(this, LayoutCheck, frame, folder, name + "-" + data.size)
        }
        function openPage() {
            const page = createTemporaryObject(pageComponent, root)
            waitForRendering(page)
            return page
        }
        function scrollTo(page, name) {
            Screens.reveal(this, findChild(page, name))
        }

        function test_editor_data() { return sizes() }
        function test_editor(data) {
            prepare(data)
            verify(TestJournal.addEntry({date: TestJournal.dayKey(0), id: "evening", title: "晚霞",
                                         text: "下班路上的晚霞是粉紫色的，拍了好几张。", mood: "grateful"}))
            const page = openPage()
            mouseClick(findChild(page, "entryTab_第 2 篇"))
            const folder = TestJournal.newFolder()
            TestFiles.handIn([TestJournal.makePicture(folder, "a.png", "#F4A261"),
                              TestJournal.makePicture(folder, "b.png", "#E76F51"),
                              TestJournal.makePicture(folder, "c.png", "#9D4EDD")])
            mouseClick(findChild(page, "addImageButton"))
            const strip = findChild(page, "journalImageStrip")
            tryVerify(() => strip.visible && strip.count === 3, 5000)
            const text = findChild(page, "journalTextArea")
            text.forceActiveFocus()
            text.cursorPosition = text.length
            save("journal-editor", data)
            // The thumbnails' textures are released with the next frame: the page goes while
            // frames are still drawn, so none outlives the program.
            page.destroy()
            tryVerify(() => findChild(root, "journalEditorCard") === null)
            waitForRendering(root)
        }

        function test_month_and_history_data() { return sizes() }
        function test_month_and_history(data) {
            prepare(data)
            const page = openPage()
            scrollTo(page, "moodMonthCard")
            save("journal-month", data)
        }

        function test_search_data() { return sizes() }
        function test_search(data) {
            prepare(data)
            const page = openPage()
            const field = findChild(page, "journalSearchField")
            field.text = TestJournal.dayKey(0).substring(0, 7)
            scrollTo(page, "journalHistoryCard")
            save("journal-history-search", data)
        }

        function test_reader_data() { return sizes() }
        function test_reader(data) {
            prepare(data)
            const page = openPage()
            const history = findChild(page, "journalHistoryCard").model
            const reader = history.readerFor(1)
            const sheet = createTemporaryObject(readerComponent, root,
                                                {pages: reader.pages, startIndex: reader.index, canEdit: true, canDelete: true})
            sheet.open()
            tryVerify(() => sheet.opened)
            save("journal-reader", data)
            sheet.close()
        }

        function test_share_page_data() { return sizes() }
        function test_share_page(data) {
            prepare(data)
            const share = createTemporaryObject(shareComponent, root, {
                day: TestJournal.dayKey(0), title: "开学第一天", mood: "excited", weather: "多云 23°C",
                text: "早上六点就醒了，背着新书包去学校。新同桌很爱笑，午饭的番茄炒蛋有点咸。\n\n放学路上买了一支冰淇淋。"
            })
            share.open()
            tryVerify(() => share.opened)
            save("journal-share", data)
            share.close()
        }
    }
}
