import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import VeyraTest

// The journal editor on the days tab: typing is saved after the pause and is there again when
// the page comes back; pictures made here are added and removed; text files are imported in
// UTF-8 and GB18030, and a too-large one is refused.
Item {
    id: root
    width: 480
    height: 1400

    Component {
        id: pageComponent
        DaysEntryPage { anchors.fill: parent }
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
            typeInto(page, "journalTextArea", "rain")
            tryCompare(findChild(page, "saveLabel"), "text", "保存中… · 4 字")
            tryVerify(() => TestJournal.firstEntry(TestJournal.todayKey()).text === "rain", 5000)
            verify(findChild(page, "saveLabel").text.startsWith("已保存 "))
            page.destroy()
            tryVerify(() => findChild(root, "journalEditorCard") === null)
            page = openPage()
            compare(findChild(page, "journalTextArea").text, "rain")
            compare(findChild(page, "entryTab_第 1 篇").visible, true)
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
