import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import VeyraTest

// The archive page: archived tasks restored or deleted for good, archived messages taken out.
Item {
    id: window
    width: 420
    height: 700

    TransientLayer {}

    Component {
        id: pageComponent
        ArchivedPage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "ArchivedPage"
        when: windowShown

        function init() {
            TestTasks.clear();
            TestTasks.clearMessageArchive();
            TopToast.hide();
            window.width = 420;
            window.height = 700;
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, window);
            verify(page);
            waitForRendering(page);
            return page;
        }

        function archived(title, done) {
            const id = TestTasks.add(TestTasks.daysAgo(1), title);
            if (done)
                TestTasks.setDone(id, TestTasks.daysAgo(1));
            TestTasks.archive(id);
            return id;
        }

        function confirmDialog() {
            const dialog = findChild(window, "purgeDialog");
            tryVerify(() => dialog.opened);
            return dialog;
        }

        function test_restore_and_purge_in_the_narrow_list() {
            const done = archived("交房租", true);
            const open = archived("<b>修自行车</b>", false);
            const page = makePage();
            compare(page.tabs.currentIndex, 0, "the page opens on its tasks");
            const doneCard = findChild(page, "archivedTask-" + done);
            verify(findChild(doneCard, "archivedTaskTitle").font.strikeout);
            compare(findChild(findChild(page, "archivedTask-" + open), "archivedTaskTitle").text, "<b>修自行车</b>");

            mouseClick(findChild(doneCard, "restoreTask"));
            tryVerify(() => !findChild(page, "archivedTask-" + done));
            compare(TestTasks.task(done, TestTasks.daysAgo(1)).archived, false);

            // "取消" keeps the task; "删除" deletes it.
            mouseClick(findChild(findChild(page, "archivedTask-" + open), "purgeTask"));
            mouseClick(findChild(confirmDialog().contentItem, "confirmCancel"));
            tryVerify(() => !findChild(window, "purgeDialog").visible);
            compare(TestTasks.task(open, "").exists, true);
            mouseClick(findChild(findChild(page, "archivedTask-" + open), "purgeTask"));
            mouseClick(findChild(confirmDialog().contentItem, "confirmAccept"));
            tryVerify(() => !TestTasks.task(open, "").exists);
            tryVerify(() => findChild(page, "noArchivedTasks").visible);
        }

        // Two clicks 150 ms apart on "恢复": the card that moves up into its place stays archived.
        function test_a_quick_second_click_on_restore_leaves_the_next_task() {
            const first = archived("交房租", false);
            const second = archived("修自行车", false);
            const page = makePage();
            const cards = [first, second].map(id => findChild(page, "archivedTask-" + id));
            const upper = cards[0].mapToItem(page, 0, 0).y < cards[1].mapToItem(page, 0, 0).y ? 0 : 1;
            const button = findChild(cards[upper], "restoreTask");
            mouseDoubleClickSequence(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 150);
            const ids = [first, second];
            compare(TestTasks.task(ids[upper], TestTasks.daysAgo(1)).archived, false);
            compare(TestTasks.task(ids[1 - upper], TestTasks.daysAgo(1)).archived, true, "the card below stays");
        }

        // As above, with the second click given only once the card below has come up into the
        // restored one's place, as on a loaded machine.
        function test_a_double_click_on_restore_spares_the_card_that_moves_up() {
            const ids = [archived("交房租", false), archived("修自行车", false)];
            const page = makePage();
            const buttonOf = id => findChild(findChild(page, "archivedTask-" + id), "restoreTask");
            const centreOf = id => {
                const button = buttonOf(id);
                return button ? button.mapToItem(page, button.width / 2, button.height / 2) : null;
            };
            const upper = centreOf(ids[0]).y < centreOf(ids[1]).y ? 0 : 1;
            const point = centreOf(ids[upper]);
            TestClicks.click(page, point.x, point.y, 10000);
            tryVerify(() => !findChild(page, "archivedTask-" + ids[upper])
                      && Math.abs(centreOf(ids[1 - upper]).y - point.y) < 1, 5000, "the card below came up");
            TestClicks.click(page, point.x, point.y, 10150);
            compare(TestTasks.task(ids[upper], TestTasks.daysAgo(1)).archived, false);
            compare(TestTasks.task(ids[1 - upper], TestTasks.daysAgo(1)).archived, true, "the card that came up stays");
        }

        // A restore, a delete or a take-out removes one card; the list keeps its place.
        function test_the_list_keeps_its_place_data() {
            return [
                {tag: "restore", list: "archivedTaskList", card: "archivedTask-", button: "restoreTask"},
                {tag: "delete", list: "archivedTaskList", card: "archivedTask-", button: "purgeTask", confirm: true},
                {tag: "take-out", list: "archivedMessageList", card: "archivedMessage-", button: "unarchiveMessage",
                 messages: true},
            ];
        }
        function test_the_list_keeps_its_place(data) {
            for (let i = 0; i < 20; ++i) {
                if (data.messages)
                    TestTasks.archiveMessage("m" + i, "小博", "留言 " + i, Date.now() - i * 1000);
                else
                    archived("任务 " + i, false);
            }
            const page = makePage();
            if (data.messages) {
                mouseClick(findChild(page, "messageTab"));
                const tab = findChild(page, "messageArchiveTab");
                tryVerify(() => Math.abs(tab.mapToItem(page, 0, 0).x) < 1, 5000, "the message tab has slid in");
            }
            const list = findChild(page, data.list);
            tryCompare(list, "count", 20);
            list.positionViewAtIndex(10, ListView.Beginning);
            const entries = (data.messages ? page.archive.messages : page.archive.tasks).entries;
            const goes = data.card + (data.messages ? entries[11].messageId : entries[11].taskId);
            let card = null;
            tryVerify(() => (card = findChild(list, goes)) !== null && card.visible);
            waitForRendering(list);
            const scrolled = list.contentY;
            verify(scrolled > 200, "scrolled to " + scrolled);
            mouseClick(findChild(card, data.button));
            if (data.confirm)
                mouseClick(findChild(confirmDialog().contentItem, "confirmAccept"));
            tryCompare(list, "count", 19);
            compare(list.contentY, scrolled);
        }

        // Two clicks 150 ms apart on the wide pane's "恢复": the task that takes the pane after the
        // first click stays archived.
        function test_a_quick_second_click_on_the_pane_restore_leaves_the_next_task() {
            const ids = [archived("交房租", false), archived("修自行车", false)];
            window.width = 1280;
            const page = makePage();
            verify(page.twoPanes);
            const shown = page.archive.tasks.entries[0].taskId;
            const next = ids[0] === shown ? ids[1] : ids[0];
            const button = findChild(page, "restoreChosenTask");
            const point = button.mapToItem(page, button.width / 2, button.height / 2);
            TestClicks.click(page, point.x, point.y, 10000);
            tryVerify(() => page.archive.tasks.entries.length === 1, 5000, "the first click restored");
            TestClicks.click(page, point.x, point.y, 10150);
            compare(TestTasks.task(shown, TestTasks.daysAgo(1)).archived, false);
            compare(TestTasks.task(next, TestTasks.daysAgo(1)).archived, true, "the task that took the pane stays");
        }

        // Two clicks 150 ms apart on "取消归档", given once the first has taken its message out:
        // the message that comes under the pointer stays archived, in the list and in the pane.
        function test_a_quick_second_click_takes_out_one_message_data() {
            return [
                {tag: "narrow", width: 420, button: "unarchiveMessage"},
                {tag: "wide", width: 1200, button: "unarchiveChosenMessage"},
            ];
        }
        function test_a_quick_second_click_takes_out_one_message(data) {
            const now = Date.now();
            TestTasks.archiveMessage("m1", "小博", "晚安", now);
            TestTasks.archiveMessage("m2", "小博", "早安", now - 1000);
            window.width = data.width;
            window.height = 800;
            const page = makePage();
            mouseClick(findChild(page, "messageTab"));
            const tab = findChild(page, "messageArchiveTab");
            tryVerify(() => Math.abs(tab.mapToItem(page, 0, 0).x) < 1, 5000, "the message tab has slid in");
            // The newest message stands first, in the list and in the pane.
            const first = page.archive.messages.entries[0].messageId;
            let button = null;
            for (const found of [findChild(page, "archivedMessage-" + first), page]) {
                button = found ? findChild(found, data.button) : null;
                if (button && button.visible)
                    break;
            }
            verify(button && button.visible);
            const point = button.mapToItem(page, button.width / 2, button.height / 2);
            TestClicks.click(page, point.x, point.y, 10000);
            tryVerify(() => TestTasks.archivedMessageIds().length === 1, 5000, "the first click took one out");
            tryVerify(() => page.archive.messages.entries.length === 1);
            waitForRendering(page);
            TestClicks.click(page, point.x, point.y, 10150);
            compare(TestTasks.archivedMessageIds().length, 1, "the message that came under the pointer stays");
        }

        function test_the_detail_pane_moves_to_the_first_remaining_task() {
            const open = archived("没做完的", false);
            const done = archived("做完的", true);
            window.width = 1280;
            const page = makePage();
            verify(page.twoPanes);
            // The newer task stands first in the store.
            compare(page.archive.tasks.entries[0].taskId, done);
            compare(findChild(page, "archivedTaskState").text, "已完成");
            mouseClick(findChild(page, "archivedTaskEntry-" + open));
            compare(findChild(page, "archivedTaskState").text, "未完成");
            mouseClick(findChild(page, "restoreChosenTask"));
            tryCompare(findChild(page, "archivedTaskState"), "text", "已完成");
            compare(TestTasks.task(open, "").archived, false);
            mouseClick(findChild(page, "restoreChosenTask"));
            tryVerify(() => findChild(page, "noArchivedTasks").visible);
        }

        function test_messages_are_taken_out_and_a_failed_save_says_so() {
            const now = Date.now();
            TestTasks.archiveMessage("m1", "小博", "<img src=x>晚安", now);
            TestTasks.archiveMessage("m2", "小博", "昨天的话", now - 86400000);
            const page = makePage();
            mouseClick(findChild(page, "messageTab"));
            const tab = findChild(page, "messageArchiveTab");
            tryVerify(() => Math.abs(tab.mapToItem(page, 0, 0).x) < 1, 5000, "the message tab has slid in");
            const card = findChild(page, "archivedMessage-m1");
            verify(card);
            compare(findChild(card, "archivedMessageText").text, "<img src=x>晚安");
            compare(findChild(card, "archivedMessageText").textFormat, Text.PlainText);

            TestTasks.holdPrefsWrites(true);
            mouseClick(findChild(card, "unarchiveMessage"));
            tryCompare(TopToast, "text", "取消归档失败，请稍后再试", 15000);
            TestTasks.holdPrefsWrites(false);
            compare(TestTasks.archivedMessageIds(), ["m2", "m1"]);

            mouseClick(findChild(findChild(page, "archivedMessage-m1"), "unarchiveMessage"));
            tryVerify(() => TestTasks.archivedMessageIds().join() === "m2");
            tryVerify(() => !findChild(page, "archivedMessage-m1"));
        }
    }
}
