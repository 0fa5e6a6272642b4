import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest
import "../../support/screens.js" as Screens

// The partner's task row and sheet, and the evaluate sheet that sends reactions and notes.
Item {
    id: root
    width: 420
    height: 760

    TransientLayer {}

    readonly property var runTask: ({id: "t1", title: "晚上跑步", date: "2025-03-07", start: "19:00"})

    Component {
        id: rowComponent
        PartnerTaskRow {
            property int taps: 0
            width: 400
            comments: TestComments
            task: root.runTask
            day: "2025-03-07"
            onTapped: taps += 1
        }
    }

    Component {
        id: openingRowComponent
        // As the day view has it: a tap opens the task's sheet.
        PartnerTaskRow {
            width: 400
            comments: TestComments
            task: root.runTask
            day: "2025-03-07"
            onTapped: PartnerSheets.showPartnerTaskSheet(root, {comments: TestComments, task: root.runTask, day: "2025-03-07"})
        }
    }

    TestCase {
        name: "PartnerItems"
        when: windowShown

        function init() { TestComments.clear(); }

        function closeAll(popup) {
            if (popup) {
                popup.close();
                tryVerify(() => !popup || !popup.visible);
            }
        }

        // Texts in the tree whose text is exactly `text`.
        function textsShowing(item, text) {
            let found = item.text === text ? [item] : [];
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(textsShowing(item.children[i], text));
            return found;
        }

        function test_a_title_with_markup_draws_as_it_stands() {
            const hostile = "<img src=\"http://127.0.0.1:9/x.png\" width=300 height=300><b>跑</b>";
            const row = createTemporaryObject(rowComponent, root, {task: {id: "t9", title: hostile, date: "2025-03-07"}});
            const texts = textsShowing(row, hostile);
            verify(texts.length > 0);
            for (const text of texts) {
                compare(text.textFormat, Text.PlainText);
                verify(text.contentWidth > 40, "the characters of the markup are drawn, not one bold character");
            }
            const sheet = PartnerSheets.showPartnerTaskSheet(root, {comments: TestComments, task: row.task, day: "2025-03-07"});
            tryVerify(() => sheet.opened);
            const sheetTexts = textsShowing(sheet.contentItem, hostile);
            verify(sheetTexts.length > 0);
            for (const text of sheetTexts)
                compare(text.textFormat, Text.PlainText);
            closeAll(sheet);
        }

        function test_a_row_of_an_unproven_partner_part_carries_the_mark_not_the_badge() {
            const row = createTemporaryObject(rowComponent, root);
            verify(findChild(row, "taBadge"));
            verify(!findChild(row, "unverifiedBadge"));

            TestComments.setPartnerUnverified(true);
            tryVerify(() => findChild(row, "unverifiedBadge") !== null);
            verify(!findChild(row, "taBadge"));
            compare(textsShowing(row, "未验证").length, 1);
            compare(textsShowing(row, "TA").length, 0);
            mouseClick(row);
            compare(row.taps, 1); // the row still opens its sheet
        }

        function test_the_row_counts_the_comments_sent_on_the_task() {
            const row = createTemporaryObject(rowComponent, root);
            compare(findChild(row, "commentCount").visible, false);
            compare(findChild(row, "partnerTaskTime").text, "19:00");
            TestComments.addOwn("t1", "emoji", "like");
            TestComments.addOwn("t1", "text", "加油");
            TestComments.addOwn("t2", "text", "别的计划");
            compare(findChild(row, "commentCount").visible, true);
            compare(findChild(row, "commentCount").text, "2");
            mouseClick(row);
            compare(row.taps, 1);
        }

        function test_the_task_sheet_leads_to_the_evaluate_sheet() {
            const sheet = PartnerSheets.showPartnerTaskSheet(root, {comments: TestComments, task: root.runTask, day: "2025-03-07"});
            tryVerify(() => sheet.opened);
            compare(findChild(sheet.contentItem, "partnerSheetDetails").text, "2025-03-07 · 19:00 · 还没完成");
            let evaluate = null;
            mouseClick(findChild(sheet.contentItem, "evaluateButton"));
            tryVerify(() => !sheet || !sheet.visible);
            // The evaluate sheet opens in the window's overlay.
            tryVerify(() => {
                const overlay = root.Overlay.overlay;
                for (let i = 0; i < overlay.children.length; ++i) {
                    const heading = findChild(overlay.children[i], "evaluateHeading");
                    if (heading) {
                        evaluate = heading;
                        return true;
                    }
                }
                return false;
            });
            compare(evaluate.text, "给 TA 的计划评价");
        }

        function test_a_blank_note_keeps_the_sheet_and_a_reaction_closes_it_and_goes_out() {
            const sheet = PartnerSheets.showEvaluateSheet(root, {comments: TestComments, targetId: "h1", targetKind: "habit",
                                                         displayTitle: "早起", kindLabel: "习惯"});
            tryVerify(() => sheet.opened);
            compare(findChild(sheet.contentItem, "evaluateHeading").text, "给 TA 的习惯评价");
            findChild(sheet.contentItem, "noteField").text = "   ";
            mouseClick(findChild(sheet.contentItem, "sendNote"));
            compare(sheet.opened, true);
            compare(TestComments.sentTexts(), []);
            mouseClick(findChild(sheet.contentItem, "reaction_like"));
            tryVerify(() => !sheet || !sheet.visible);
            compare(TestComments.sentTexts(), ["emoji:like"]);
        }

        function sizes() {
            return [{tag: "1200", width: 1200}, {tag: "420", width: 420}];
        }

        // A double click on the partner's task opens its sheet once, which stays open.
        function test_a_double_click_on_a_partners_task_opens_one_sheet_data() { return sizes(); }
        function test_a_double_click_on_a_partners_task_opens_one_sheet(data) {
            root.width = data.width;
            root.height = 800;
            const row = createTemporaryObject(openingRowComponent, root);
            waitForRendering(row);
            TestClicks.doubleClick(row);
            let sheet = null;
            tryVerify(() => (sheet = findChild(root, "partnerTaskSheet")) !== null, 5000);
            tryVerify(() => sheet.opened, 5000, "it stays open");
            compare(Screens.shownPopups(Overlay.overlay).length, 1, "one sheet");
            closeAll(sheet);
            root.width = 420;
            root.height = 760;
        }

        // A double click on a reaction sends it once.
        function test_a_double_click_on_a_reaction_sends_it_once_data() { return sizes(); }
        function test_a_double_click_on_a_reaction_sends_it_once(data) {
            root.width = data.width;
            root.height = 800;
            const sheet = PartnerSheets.showEvaluateSheet(root, {comments: TestComments, targetId: "t1", targetKind: "task",
                                                         displayTitle: "晚上跑步"});
            tryVerify(() => sheet.opened);
            TestClicks.doubleClick(findChild(sheet.contentItem, "reaction_like"));
            tryVerify(() => !sheet || !sheet.visible);
            compare(TestComments.sentTexts(), ["emoji:like"]);
            root.width = 420;
            root.height = 760;
        }

        // A refused note: the sheet stays with the note, which goes out once the send is taken.
        function test_a_refused_note_keeps_the_sheet_and_what_was_typed() {
            const sheet = PartnerSheets.showEvaluateSheet(root, {comments: TestComments, targetId: "t1", targetKind: "task",
                                                         displayTitle: "晚上跑步"});
            tryVerify(() => sheet.opened);
            TestComments.setFailure("共享密钥还没就绪");
            const field = findChild(sheet.contentItem, "noteField");
            field.text = "一起去吧";
            mouseClick(findChild(sheet.contentItem, "sendNote"));
            tryCompare(TopToast, "text", "发送失败：共享密钥还没就绪");
            verify(sheet.opened);
            compare(field.text, "一起去吧");
            TestComments.setFailure("");
            mouseClick(findChild(sheet.contentItem, "sendNote"));
            tryVerify(() => !sheet || !sheet.visible);
            compare(TestComments.sentTexts(), ["text:一起去吧", "text:一起去吧"]);
        }

        function test_a_note_goes_out_trimmed() {
            const sheet = PartnerSheets.showEvaluateSheet(root, {comments: TestComments, targetId: "t1", targetKind: "task",
                                                         displayTitle: "晚上跑步"});
            tryVerify(() => sheet.opened);
            findChild(sheet.contentItem, "noteField").text = "  一起去吧 ";
            mouseClick(findChild(sheet.contentItem, "sendNote"));
            tryVerify(() => !sheet || !sheet.visible);
            compare(TestComments.sentTexts(), ["text:一起去吧"]);
        }
    }
}
