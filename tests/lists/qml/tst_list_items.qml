import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Lists
import VeyraTest
import "../../support/screens.js" as Screens

// A list's items clicked through: tick and undo, swipe delete and restore from the trash, the
// attachment sheet, quick add and the inline field, emptying the trash and a list from a template.
Item {
    id: window
    width: 420
    height: 800

    TransientLayer { id: transientLayer }

    SwipeRowScope {
        id: rowScope
        anchors.fill: parent
    }

    Component {
        id: panelTemplate
        ListsPage {
            width: window.width
            height: window.height
        }
    }

    ListsTestCase {
        name: "ListItems"
        panelComponent: panelTemplate
        scope: rowScope

        function test_tick_then_undo_from_the_toast() {
            const id = TestLists.addItem(shop, "牛奶");
            const panel = makePanel(shop);
            mouseClick(findChild(rowOf(panel, id), "itemCheck"));
            verify(itemOf(shop, id).done);
            compare(TopToast.text, "「牛奶」已完成");
            compare(TopToast.actionLabel, "取消打勾");
            tryVerify(() => rowOf(panel, id).inDoneSection);

            TopToast.tapAction();
            verify(!itemOf(shop, id).done);
            tryVerify(() => !rowOf(panel, id).inDoneSection);
        }

        // A long list holds rows for its first items; scrolled to its end, it takes the rest,
        // and a tick there moves the row into the done part.
        function test_a_long_list_takes_its_rows_as_they_come_near() {
            const ids = [];
            for (let i = 0; i < 100; ++i)
                ids.push(TestLists.addItem(shop, "条目 " + i));
            const panel = makePanel(shop);
            const detail = panel.detail;
            verify(detail.undoneRows.count < ids.length, detail.undoneRows.count + " rows");
            // Each batch taken makes the content longer: keep to its end until every row is in.
            tryVerify(() => {
                detail.contentY = detail.contentHeight - detail.height;
                return detail.undoneRows.count === ids.length;
            }, 5000, "every row taken");
            const last = detail.undoneRows.itemAt(ids.length - 1).itemId;
            // The last batch lengthens the content once laid out, after the count has it.
            const lastRow = rowOf(panel, last);
            tryVerify(() => {
                detail.contentY = detail.contentHeight - detail.height;
                const box = lastRow.mapToItem(detail, 0, 0);
                return box.y >= 0 && box.y + lastRow.height <= detail.height;
            }, 5000, "the last row in view");
            mouseClick(findChild(lastRow, "itemCheck"));
            verify(itemOf(shop, last).done);
            tryVerify(() => rowOf(panel, last).inDoneSection);
        }

        function test_a_tick_celebrates() {
            const id = TestLists.addItem(shop, "酸奶");
            const panel = makePanel(shop);
            const effects = findChild(transientLayer, "celebrationEffects");
            // Earlier ticks' effects may still be on.
            const before = effects.count;
            mouseClick(findChild(rowOf(panel, id), "itemCheck"));
            compare(effects.count, before + 1);
            TestTimers.advance(Celebration.lifetimeMs);
            compare(effects.count, 0);
        }

        function test_a_tap_on_the_row_ticks_it() {
            const id = TestLists.addItem(shop, "面包");
            const panel = makePanel(shop);
            const row = rowOf(panel, id);
            mouseClick(row, row.width / 2, row.height / 2);
            verify(itemOf(shop, id).done);
        }

        // Two clicks 150 ms apart on a tick: the item that moves up into its place stays open.
        function test_a_quick_second_click_on_a_tick_leaves_the_next_item() {
            const first = TestLists.addItem(shop, "牛奶");
            const second = TestLists.addItem(shop, "面包");
            const panel = makePanel(shop);
            const rows = [rowOf(panel, first), rowOf(panel, second)];
            const upper = rows[0].mapToItem(panel, 0, 0).y < rows[1].mapToItem(panel, 0, 0).y ? 0 : 1;
            const check = findChild(rows[upper], "itemCheck");
            mouseDoubleClickSequence(check, check.width / 2, check.height / 2, Qt.LeftButton, Qt.NoModifier, 150);
            const ids = [first, second];
            verify(itemOf(shop, ids[upper]).done);
            verify(!itemOf(shop, ids[1 - upper]).done, "the item that moved up is not ticked");
        }

        // As above, with the second click given only once the item below has come up into the
        // ticked one's place, as on a loaded machine.
        function test_a_double_click_on_a_tick_spares_the_item_that_moves_up() {
            const ids = [TestLists.addItem(shop, "牛奶"), TestLists.addItem(shop, "面包")];
            const panel = makePanel(shop);
            // The undone row that holds the item now; a rebuilt row replaces the one it had.
            const centreOf = id => {
                const rows = panel.detail.undoneRows;
                for (let i = 0; i < rows.count; ++i) {
                    const row = rows.itemAt(i);
                    if (row && row.itemId === id) {
                        const check = findChild(row, "itemCheck");
                        return check.mapToItem(panel, check.width / 2, check.height / 2);
                    }
                }
                return Qt.point(-1, -1);
            };
            const upper = centreOf(ids[0]).y < centreOf(ids[1]).y ? 0 : 1;
            const point = centreOf(ids[upper]);
            TestClicks.click(panel, point.x, point.y, 10000);
            tryVerify(() => Math.abs(centreOf(ids[1 - upper]).y - point.y) < 1, 5000, "the item below came up");
            TestClicks.click(panel, point.x, point.y, 10150);
            verify(itemOf(shop, ids[upper]).done);
            verify(!itemOf(shop, ids[1 - upper]).done, "the item that came up under the pointer is not ticked");
        }

        // Tab reaches the rows; Space ticks, Delete asks as the swipe does, the menu key opens the pill.
        function test_the_keyboard_works_an_item_row() {
            const id = TestLists.addItem(shop, "牛奶");
            const panel = makePanel(shop);
            let row = rowOf(panel, id);
            for (let i = 0; i < 30 && !row.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(row.activeFocus, "Tab reaches the row");
            keyClick(Qt.Key_Delete);
            tryVerify(() => row.deleteDialog.opened);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !row.deleteDialog.visible);
            verify(!itemOf(shop, id).done && itemOf(shop, id).title === "牛奶");
            row.forceActiveFocus();
            keyClick(Qt.Key_Menu);
            choosePill("备注");
            let note = null;
            tryVerify(() => (note = findChild(Overlay.overlay, "noteField")) !== null && note.visible);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !note || !note.visible);
            row = rowOf(panel, id);
            row.forceActiveFocus();
            keyClick(Qt.Key_Space);
            verify(itemOf(shop, id).done);
        }

        function test_done_row_pill_opens_where_it_was_pressed() {
            const id = TestLists.addItem(shop, "鸡蛋");
            TestLists.addItem(shop, "盐");
            const panel = makePanel(shop);
            mouseClick(findChild(rowOf(panel, id), "itemCheck"));
            TopToast.hide();
            tryVerify(() => rowOf(panel, id).inDoneSection);
            const row = rowOf(panel, id);
            row.longPressInterval = 20;
            mousePress(row, 150, row.height / 2);
            tryVerify(() => row.donePill && row.donePill.opened);
            const pill = row.donePill;
            mouseRelease(row, 150, row.height / 2);
            verify(itemOf(shop, id).done, "a long press does not tick");
            // Beside the row it acts on, not at a fixed place of the window, and not over the row.
            const top = row.mapToItem(Overlay.overlay, 0, 0).y;
            const bottom = top + row.height;
            verify(Math.abs(pill.y - bottom) <= 8 || Math.abs(pill.y + pill.height - top) <= 8,
                   "the pill at " + pill.y + "-" + (pill.y + pill.height) + ", the row at " + top + "-" + bottom);
            choosePill("取消完成");
            tryVerify(() => !itemOf(shop, id).done);
        }

        // A done item keeps its note and its files within reach.
        function test_the_done_row_pill_opens_the_note_and_the_attachments() {
            const id = TestLists.addItem(shop, "蛋糕");
            TestLists.setItemNote(shop, id, "要巧克力的", []);
            const panel = makePanel(shop);
            mouseClick(findChild(rowOf(panel, id), "itemCheck"));
            TopToast.hide();
            tryVerify(() => rowOf(panel, id).inDoneSection);
            for (const entry of [{label: "备注", heading: "noteHeading", text: "备注 · 蛋糕"},
                                 {label: "附件", heading: "attachmentHeading", text: "附件 · 蛋糕"}]) {
                const row = rowOf(panel, id);
                row.longPressInterval = 20;
                mousePress(row, 150, row.height / 2);
                tryVerify(() => row.donePill && row.donePill.opened);
                mouseRelease(row, 150, row.height / 2);
                choosePill(entry.label);
                let heading = null;
                tryVerify(() => (heading = findChild(Overlay.overlay, entry.heading)) !== null && heading.visible);
                compare(heading.text, entry.text);
                keyClick(Qt.Key_Escape);
                tryVerify(() => !heading.visible);
            }
            verify(itemOf(shop, id).done);
        }

        // The row slides aside as a card; its tick and title stay in the part still in view.
        function test_a_swiped_item_keeps_its_tick_and_title_in_view_data() {
            return [{tag: "end pane", dx: -120}, {tag: "start pane", dx: 120}];
        }
        function test_a_swiped_item_keeps_its_tick_and_title_in_view(data) {
            const id = TestLists.addItem(shop, "可乐");
            const panel = makePanel(shop);
            const row = rowOf(panel, id);
            swipe(row, data.dx);
            verify(row.swipePane.openSide !== SwipePane.None);
            for (const name of ["itemCheck", "itemTitle"]) {
                const part = findChild(row, name);
                const place = part.mapToItem(row, 0, 0);
                verify(place.x >= 0 && place.x + Math.min(part.width, 20) <= row.width, name + " at " + place.x);
            }
        }

        function test_swipe_delete_then_restore_from_the_trash() {
            const id = TestLists.addItem(shop, "可乐");
            const panel = makePanel(shop);
            const row = rowOf(panel, id);
            swipe(row, -120);
            compare(row.swipePane.openSide, SwipePane.End);
            mouseClick(findChild(row, "swipeDelete"));
            const dialog = row.deleteDialog;
            tryVerify(() => dialog.opened);
            compare(findChild(dialog.contentItem, "confirmTitle").text, "删除这条？");
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => itemOf(shop, id) === undefined);
            compare(TestLists.trashIds(), [id]);
            compare(TopToast.text, "已移入回收站");
            TopToast.hide();

            const sheet = opened(panel.showTrash());
            verify(sheet.trash);
            const entry = findChild(sheet.contentItem, "trashEntry-" + id);
            verify(entry);
            compare(findChild(entry, "trashSource").text, "来源：买菜 · 删除于刚刚");
            compare(findChild(sheet.contentItem, "trashCount").text, "1 条 · 最多保留 30 条 / 30 天");
            mouseClick(findChild(entry, "restoreEntry"));
            compare(TestLists.trashIds(), []);
            verify(!itemOf(shop, id).done);
            tryVerify(() => findChild(sheet.contentItem, "trashEmpty").visible);
            verify(!findChild(sheet.contentItem, "clearTrash").visible);
            sheet.close();
            tryVerify(() => rowOf(panel, id) !== null);
        }

        // Two clicks 150 ms apart on "恢复到原清单", the second given once the entry below has come
        // up into the restored one's place: that entry stays in the trash.
        function test_a_double_click_on_restore_restores_one_entry_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_a_double_click_on_restore_restores_one_entry(data) {
            window.width = data.width;
            const ids = [TestLists.addItem(shop, "可乐"), TestLists.addItem(shop, "雪碧")];
            ids.forEach(id => TestLists.deleteItem(shop, id));
            const panel = makePanel(shop);
            const sheet = opened(panel.showTrash());
            Screens.settle(this, Overlay.overlay);
            const centreOf = id => {
                const entry = findChild(sheet.contentItem, "trashEntry-" + id);
                const button = entry ? findChild(entry, "restoreEntry") : null;
                return button ? button.mapToItem(null, button.width / 2, button.height / 2) : null;
            };
            const upper = centreOf(ids[0]).y < centreOf(ids[1]).y ? 0 : 1;
            const point = centreOf(ids[upper]);
            TestClicks.click(window, point.x, point.y, 10000);
            tryVerify(() => !findChild(sheet.contentItem, "trashEntry-" + ids[upper])
                      && Math.abs(centreOf(ids[1 - upper]).y - point.y) < 1, 5000, "the entry below came up");
            TestClicks.click(window, point.x, point.y, 10150);
            compare(TestLists.trashIds(), [ids[1 - upper]], "the entry that came up stays");
            window.width = 420;
        }

        // The first entry's tips, at the window's first size and a narrow one, leave the count
        // line above it in sight.
        function test_the_trash_tips_leave_the_count_in_sight_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_the_trash_tips_leave_the_count_in_sight(data) {
            window.width = data.width;
            const id = TestLists.addItem(shop, "可乐");
            TestLists.deleteItem(shop, id);
            const panel = makePanel(shop);
            const sheet = opened(panel.showTrash());
            Screens.settle(this, Overlay.overlay);
            const entry = findChild(sheet.contentItem, "trashEntry-" + id);
            const count = findChild(sheet.contentItem, "trashCount");
            const countBox = count.mapToItem(null, 0, 0, count.width, count.height);
            for (const name of ["restoreEntry", "deleteEntry"]) {
                const button = findChild(entry, name);
                button.hoverEnabled = true;
                mouseMove(button, button.width / 2, button.height / 2);
                const tip = button.ToolTip.toolTip;
                tryVerify(() => tip.opened && tip.text === button.ToolTip.text, 5000, name + "'s tip");
                const tipBox = tip.background.mapToItem(null, 0, 0, tip.background.width, tip.background.height);
                verify(tipBox.y >= countBox.y + countBox.height || tipBox.y + tipBox.height <= countBox.y
                       || tipBox.x >= countBox.x + count.contentWidth, name + "'s tip covers the count");
                mouseMove(sheet.contentItem, 1, 1);
                tryVerify(() => !tip.visible);
            }
            window.width = 420;
        }

        function test_undo_of_a_delete_brings_the_item_back() {
            const id = TestLists.addItem(shop, "酸奶");
            const panel = makePanel(shop);
            rowOf(panel, id).deleteViaMenu();
            const dialog = rowOf(panel, id).deleteDialog;
            tryVerify(() => dialog.opened);
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => itemOf(shop, id) === undefined);
            TopToast.tapAction();
            compare(TestLists.items(shop)[0].id, id);
        }

        // The toast comes with the confirmation, while the row still burns; its undo then keeps
        // the item where it stands and gives the row back.
        function test_the_delete_toast_comes_at_once_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_the_delete_toast_comes_at_once(data) {
            window.width = data.width;
            const id = TestLists.addItem(shop, "酸奶");
            TestLists.addItem(shop, "面包");
            const before = TestLists.items(shop).map(item => item.id);
            const panel = makePanel(shop);
            tryVerify(() => panel.wide === (data.width >= 1000));
            const row = rowOf(panel, id);
            row.burnDuration = 600000;
            row.deleteViaMenu();
            tryVerify(() => row.deleteDialog.opened);
            const toasts = TopToast.serial;
            mouseClick(findChild(row.deleteDialog.contentItem, "confirmAccept"));
            tryVerify(() => TopToast.serial !== toasts);
            compare(TopToast.text, "已移入回收站");
            verify(row.busy, "the burn still plays");
            TopToast.tapAction();
            tryVerify(() => !row.busy);
            compare(row.burnProgress, 0);
            compare(TestLists.items(shop).map(item => item.id), before);
            compare(TestLists.trashIds(), []);
            window.width = 420;
            tryVerify(() => !panel.wide);
        }

        function test_a_cancelled_note_leaves_no_picture_behind() {
            const id = TestLists.addItem(shop, "饼干");
            const panel = makePanel(shop);
            const sheet = opened(rowOf(panel, id).showNoteSheet());
            TestPicker.handIn([TestLists.makePicture("a.png"), TestLists.makePicture("b.png")]);
            mouseClick(findChild(sheet.contentItem, "addNoteImages"));
            tryCompare(sheet.draft.pendingImages, "length", 2);
            mouseClick(findChild(sheet.contentItem, "noteCancel"));
            tryVerify(() => TestLists.attachmentFiles().length === 0);
            compare(itemOf(shop, id).note || "", "");
        }

        function test_the_attachment_sheet_opens_adds_and_removes() {
            const id = TestLists.addItem(shop, "收据");
            const panel = makePanel(shop);
            const sheet = opened(rowOf(panel, id).showAttachmentSheet());
            verify(findChild(sheet.contentItem, "noAttachments").visible);
            TestPicker.handIn([TestLists.makePicture("Photo.PNG")]);
            mouseClick(findChild(sheet.contentItem, "addImages"));
            let entry = null;
            tryVerify(() => (entry = findChild(sheet.contentItem, "attachment0")) !== null);
            compare(findChild(entry, "attachmentName").text, "Photo.PNG");
            compare(itemOf(shop, id).attached.length, 1);

            clickWhenStill(entry);
            compare(TestLists.opened.length, 1);
            verify(TestLists.opened[0].endsWith("_Photo.PNG"));

            clickWhenStill(findChild(entry, "removeAttachment"));
            tryVerify(() => findChild(sheet.contentItem, "noAttachments").visible);
            compare(itemOf(shop, id).attached || [], []);
            tryVerify(() => TestLists.attachmentFiles().length === 0);
        }

        function test_the_date_entry_sets_a_cancel_keeps_and_the_clear_action_removes_the_date() {
            const id = TestLists.addItem(shop, "体检");
            const panel = makePanel(shop);
            const row = rowOf(panel, id);
            compare(row.dateEntryLabel, "日期");
            mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton);
            choosePill("日期");
            const picker = findChild(row, "itemDatePicker");
            tryVerify(() => picker.opened);
            picker.done("2025-11-05");
            tryVerify(() => findChild(rowOf(panel, id), "itemDate").visible);
            compare(itemOf(shop, id).date, "2025-11-05");
            compare(rowOf(panel, id).dateEntryLabel, "改日期");

            const dated = rowOf(panel, id);
            dated.showDatePicker();
            const again = findChild(dated, "itemDatePicker");
            tryVerify(() => again.opened);
            clickWhenStill(findChild(again.contentItem, "dateCancel"));
            tryVerify(() => !again.visible);
            compare(itemOf(shop, id).date, "2025-11-05", "a cancel keeps the date");

            const kept = rowOf(panel, id);
            kept.showDatePicker();
            const third = findChild(kept, "itemDatePicker");
            tryVerify(() => third.opened);
            const clear = findChild(third.contentItem, "dateClear");
            compare(clear.text, "清除日期");
            clickWhenStill(clear);
            tryVerify(() => !itemOf(shop, id).date);
            tryVerify(() => !findChild(rowOf(panel, id), "itemDate").visible);
        }

        function test_quick_add_to_another_list_and_inline() {
            const trip = TestLists.addList("旅行", "4F6E78");
            const panel = makePanel(shop);
            const sheet = opened(panel.showQuickAdd());
            compare(findChild(sheet.contentItem, "quickAddHeading").text, "快速添加到「买菜」");
            verify(!findChild(sheet.contentItem, "quickAddSave").enabled);
            mouseClick(findChild(sheet.contentItem, "chooseList"));
            let choice = null;
            tryVerify(() => (choice = findChild(Overlay.overlay, "listChoice-" + trip)) !== null && choice.visible);
            mouseClick(choice);
            tryCompare(findChild(sheet.contentItem, "quickAddHeading"), "text", "快速添加到「旅行」");
            const menu = findChild(sheet.contentItem, "chooseList").menu;
            tryVerify(() => !menu.visible);
            const field = findChild(sheet.contentItem, "quickAddField");
            field.forceActiveFocus();
            keyClick(Qt.Key_M);
            keyClick(Qt.Key_Return);
            tryVerify(() => !sheet.visible);
            compare(TestLists.items(trip)[0].title, "m");
            compare(TestLists.items(shop).length, 0);

            // Inline: Enter adds and empties the field; leaving it with text adds once more.
            const inline = findChild(panel, "inlineAddField");
            inline.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Return);
            tryCompare(inline, "text", "");
            verify(inline.activeFocus);
            keyClick(Qt.Key_B);
            tryVerify(() => findChild(panel, "inlineAddSave").visible);
            inline.focus = false;
            tryCompare(TestLists.items(shop), "length", 2);
            compare(TestLists.items(shop).map(item => item.title), ["b", "a"]);
        }

        function test_a_click_on_empty_space_adds_the_typed_item() {
            const panel = makePanel(shop);
            const inline = findChild(panel, "inlineAddField");
            mouseClick(inline);
            verify(inline.activeFocus);
            keyClick(Qt.Key_C);
            mouseClick(findChild(panel, "progressText"));
            tryCompare(TestLists.items(shop), "length", 1);
            compare(TestLists.items(shop)[0].title, "c");
            verify(!inline.activeFocus);
        }

        function test_quick_add_without_a_list_goes_to_unfiled() {
            const panel = makePanel("");
            const sheet = opened(panel.showQuickAdd());
            compare(TestLists.lists()[0].id, "unfiled");
            compare(findChild(sheet.contentItem, "quickAddHeading").text, "快速添加到「未分类」");
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Return);
            verify(sheet.opened, "blank text adds nothing");
            keyClick(Qt.Key_X);
            mouseClick(findChild(sheet.contentItem, "quickAddSave"));
            tryVerify(() => !sheet.visible);
            compare(TestLists.items("unfiled")[0].title, "x");
        }

        function test_empty_the_trash_after_confirming() {
            const a = TestLists.addItem(shop, "甲");
            const b = TestLists.addItem(shop, "乙");
            TestLists.deleteItem(shop, a);
            TestLists.deleteItem(shop, b);
            const panel = makePanel(shop);
            const sheet = opened(panel.showTrash());
            mouseClick(findChild(sheet.contentItem, "clearTrash"));
            tryVerify(() => sheet.clearDialog.opened);
            mouseClick(findChild(sheet.clearDialog.contentItem, "confirmCancel"));
            tryVerify(() => !sheet.clearDialog.visible);
            compare(TestLists.trashIds().length, 2);

            mouseClick(findChild(sheet.contentItem, "clearTrash"));
            tryVerify(() => sheet.clearDialog.opened);
            compare(findChild(sheet.clearDialog.contentItem, "confirmTitle").text, "清空回收站？");
            mouseClick(findChild(sheet.clearDialog.contentItem, "confirmAccept"));
            tryCompare(sheet.trash, "count", 0);
            compare(TestLists.trashIds(), []);
        }

        function test_deleting_for_good_acts_once_on_an_entry_whose_row_was_rebuilt() {
            const a = TestLists.addItem(shop, "甲");
            const b = TestLists.addItem(shop, "乙");
            TestLists.deleteItem(shop, a);
            const panel = makePanel(shop);
            const sheet = opened(panel.showTrash());
            mouseClick(findChild(findChild(sheet.contentItem, "trashEntry-" + a), "deleteEntry"));
            tryVerify(() => sheet.deleteDialog.opened);
            compare(sheet.deleteDialog.text, "「甲」将被永久删除");
            // Another change rebuilds the rows while the dialog is open.
            TestLists.deleteItem(shop, b);
            mouseClick(findChild(sheet.deleteDialog.contentItem, "confirmAccept"));
            tryCompare(sheet.trash, "count", 1);
            compare(TestLists.trashIds(), [b]);
        }

        function test_create_a_list_from_a_template() {
            const panel = makePanel(shop);
            const sheet = opened(panel.showTemplates());
            const card = findChild(sheet.contentItem, "template5");
            tryVerify(() => card !== null);
            compare(findChild(findChild(sheet.contentItem, "template0"), "templateSubtitle").text,
                    "经典片单打卡，一部部看完打勾 · 10 项");
            mouseClick(findChild(card, "applyTemplate"));
            tryVerify(() => !sheet.visible);
            const made = TestLists.lists().find(list => list.name === "出行行李清单");
            verify(made);
            compare(made.items, 6);

            const again = opened(panel.showTemplates());
            let second = null;
            tryVerify(() => (second = findChild(again.contentItem, "template5")) !== null);
            mouseClick(findChild(second, "applyTemplate"));
            verify(again.opened, "the same template twice leaves the sheet open");
            compare(TestLists.lists().filter(list => list.name === "出行行李清单").length, 1);
            again.close();
        }
    }
}
