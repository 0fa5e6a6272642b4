import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Lists
import VeyraTest

// The lists tab clicked through: creating, renaming, sharing and deleting lists, reordering and
// the pill in the all-lists view, and the partner's co-edited list.
Item {
    id: window
    width: 420
    height: 800

    TransientLayer {}

    SwipeRowScope {
        id: rowScope
        anchors.fill: parent
    }

    Component {
        id: pageTemplate
        ListsPage {
            width: window.width
            height: window.height
        }
    }

    ListsTestCase {
        name: "ListsPage"
        panelComponent: pageTemplate
        scope: rowScope

        function settled(page) {
            tryVerify(() => !findChild(page, "narrowStack").busy);
            waitForRendering(page);
        }

        // The entity sheet a page opened, once it stands still.
        function entitySheet() {
            let field = null;
            tryVerify(() => (field = findChild(Overlay.overlay, "nameField")) !== null && field.visible);
            return field;
        }

        function test_create_a_list_from_the_chip_and_refuse_a_taken_name() {
            const page = makePanel("");
            clickWhenStill(findChild(page, "chipNewList"));
            let field = entitySheet();
            field.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Return);
            tryVerify(() => TestLists.lists().some(list => list.name === "a"));
            const made = TestLists.lists().find(list => list.name === "a");
            verify(!TestLists.list(made.id).shared, "not paired: private");
            compare(page.controller.selectedListId, made.id);
            tryVerify(() => findChild(page, "chip-" + made.id) !== null);

            // "未分类" is taken even while no such list exists.
            const sheet = opened(page.showNewListDialog());
            field = findChild(sheet.contentItem, "nameField");
            tryVerify(() => field.visible);
            field.text = "未分类";
            field.textEdited();
            clickWhenStill(findChild(sheet.contentItem, "confirmButton"));
            compare(TopToast.text.length > 0, true);
            verify(sheet.opened, "the sheet stays open");
            compare(TestLists.lists().filter(list => list.name === "未分类").length, 0);
        }

        // "新建清单", a name and a double click on "创建", at the window's first size and a narrow
        // one: one list is made, nothing calls its name taken, and it is chosen and shown although
        // it holds nothing yet; on the wide layout its card stands in the left column too.
        function test_a_list_made_is_chosen_and_shown_data() {
            return [
                {tag: "wide", width: 1200, newList: "wideNewList"},
                {tag: "narrow", width: 420, newList: "chipNewList"},
            ];
        }
        function test_a_list_made_is_chosen_and_shown(data) {
            window.width = data.width;
            const page = makePanel("");
            tryVerify(() => page.wide === (data.width >= 1000));
            clickWhenStill(findChild(page, data.newList));
            const field = entitySheet();
            field.text = "想读的书";
            field.textEdited();
            const toasts = TopToast.serial;
            const create = findChild(Overlay.overlay, "confirmButton");
            let last = null;
            tryVerify(() => {
                const at = create.mapToItem(null, 0, 0);
                const still = last !== null && at.x === last.x && at.y === last.y;
                last = at;
                return still;
            });
            mouseDoubleClickSequence(create, create.width / 2, create.height / 2, Qt.LeftButton, Qt.NoModifier, 150);
            tryVerify(() => !field || !field.visible);
            const made = TestLists.lists().filter(list => list.name === "想读的书");
            compare(made.length, 1);
            compare(TopToast.serial, toasts, "no toast about a taken name");
            compare(page.controller.selectedListId, made[0].id);
            tryVerify(() => page.detail !== null && page.detail.listId === made[0].id);
            if (page.wide) {
                let card = null;
                tryVerify(() => (card = findChild(page.allLists, "group-" + made[0].id)) !== null);
                verify(findChild(card, "selectedTint").visible);
                // A list whose items are all done keeps its card there.
                TestLists.setItemDone(made[0].id, TestLists.addItem(made[0].id, "三体"), true);
                waitForRendering(page);
                verify(findChild(page.allLists, "group-" + made[0].id) !== null);
            }
            window.width = 420;
            tryVerify(() => !page.wide);
        }

        // The block of an empty list comes and goes with the list's items.
        function test_an_empty_lists_detail_shows_its_empty_block_until_an_item_comes() {
            const page = makePanel(shop);
            const empty = findChild(page.detail, "detailEmpty");
            verify(empty.visible);
            compare(findChild(empty, "emptyTitle").text, "还没有条目");
            compare(findChild(page.detail, "progressText").text, "已完成 0/0");
            compare(findChild(page.detail, "progressPercent").text, "0%");
            const id = TestLists.addItem(shop, "牛奶");
            tryVerify(() => !empty.visible);
            TestLists.setItemDone(shop, id, true);
            tryCompare(findChild(page.detail, "progressPercent"), "text", "100%");
            verify(!empty.visible, "a list of done items is not empty");
        }

        function test_rename_a_list_from_its_detail() {
            const page = makePanel(shop);
            mouseClick(findChild(page.detail, "editList"));
            const field = entitySheet();
            compare(field.text, "买菜");
            field.text = "周末买菜";
            field.textEdited();
            clickWhenStill(findChild(Overlay.overlay, "confirmButton"));
            tryCompare(findChild(page.detail, "detailName"), "text", "周末买菜");
            compare(TestLists.list(shop).name, "周末买菜");
        }

        function test_share_a_list_for_co_editing_data() {
            return [{tag: "narrow", width: 420}, {tag: "wide", width: 1200}];
        }
        function test_share_a_list_for_co_editing(data) {
            window.width = data.width;
            const page = makePanel(shop);
            verify(!findChild(page.detail, "shareList").visible, "not paired: no share button");
            TestLists.pair("小雨", []);
            const button = findChild(page.detail, "shareList");
            tryVerify(() => button.visible);
            compare(button.ToolTip.text, "仅自己可见 · 点击设置同步");
            const picker = opened(button.pick());
            // The three titles stand in one column.
            const titleX = mode => {
                const title = findChild(findChild(picker.contentItem, "shareMode" + mode), "shareModeTitle");
                return title.mapToItem(picker.contentItem, 0, 0).x;
            };
            compare(titleX(0), titleX(1));
            compare(titleX(2), titleX(1));
            const entry = findChild(picker.contentItem, "shareMode2");
            clickWhenStill(entry);
            tryVerify(() => TestLists.list(shop).coEdit);
            verify(TestLists.list(shop).shared);
            tryCompare(button.ToolTip, "text", "共同编辑 · 点击设置同步");
            verify(button.contentItem.name !== findChild(page.detail, "editList").contentItem.name,
                   "the mark of co-editing is not the edit button's pencil");
            window.width = 420;
        }

        function test_delete_a_list_after_confirming_and_never_unfiled() {
            TestLists.addItem(shop, "牛奶");
            const page = makePanel(shop);
            mouseClick(findChild(page.detail, "deleteList"));
            const dialog = findChild(page, "deleteListDialog");
            tryVerify(() => dialog.opened);
            compare(findChild(dialog.contentItem, "confirmTitle").text, "删除清单「买菜」？");
            mouseClick(findChild(dialog.contentItem, "confirmCancel"));
            tryVerify(() => !dialog.visible);
            verify(TestLists.list(shop).name);

            mouseClick(findChild(page.detail, "deleteList"));
            tryVerify(() => dialog.opened);
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => TestLists.list(shop).name === undefined);
            compare(page.controller.selectedListId, "");
            compare(TestLists.trashIds(), []);

            const unfiled = TestLists.ensureUnfiled();
            TestLists.addItem(unfiled, "x");
            page.controller.selectedListId = unfiled;
            tryVerify(() => page.detail !== null && page.detail.listId === unfiled);
            verify(!findChild(page.detail, "deleteList").visible);
            verify(page.confirmDeleteList(unfiled) === null);
            compare(TopToast.text, "未分类集合不能删除");
        }

        // A long list deleted while its rows still come in batches takes its card or its detail
        // with it, and what the rows to come had queued goes with them.
        function test_a_long_list_deleted_while_its_rows_come_data() {
            return [
                {tag: "all lists", shown: "", card: "group-"},
                {tag: "its detail", shown: "list", card: "listDetail"},
            ];
        }
        function test_a_long_list_deleted_while_its_rows_come(data) {
            for (let i = 0; i < 300; ++i)
                TestLists.addItem(shop, "第" + i + "项");
            const page = makePanel(data.shown === "list" ? shop : "");
            const card = data.card === "group-" ? data.card + shop : data.card;
            verify(findChild(page, card), card);

            TestLists.deleteList(shop);
            tryVerify(() => findChild(page, card) === null, 5000, card + " gone");
            let queuedRan = false;
            Qt.callLater(() => queuedRan = true); // qmllint disable type
            tryVerify(() => queuedRan, 5000, "what was queued before ran");
        }

        function test_all_lists_reorder_by_dragging_and_open_a_list_by_its_header() {
            TestLists.addItem(shop, "三");
            TestLists.addItem(shop, "二");
            TestLists.addItem(shop, "一");
            const page = makePanel("");
            settled(page);
            const card = findChild(page.allLists, "group-" + shop);
            verify(card);
            const rows = findChild(card, "undoneRows");
            tryCompare(rows, "count", 3);
            rows.longPressInterval = 20;
            const top = rows.itemAt(0), second = rows.itemAt(1);
            const x = 120, y = top.y + 20;
            mousePress(rows, x, y);
            tryVerify(() => rows.pillIndex === 0);
            const target = second.y + second.height / 2 + 5;
            for (let i = 1; i <= 8; ++i)
                mouseMove(rows, x, y + (target - y) * i / 8, -1, Qt.LeftButton);
            mouseRelease(rows, x, target, Qt.LeftButton);
            tryVerify(() => TestLists.undoneTitles(shop).join() === "二,一,三");
        }

        function test_the_pill_of_an_all_lists_row_ticks_it() {
            const id = TestLists.addItem(shop, "酸奶");
            const page = makePanel("");
            settled(page);
            const card = findChild(page.allLists, "group-" + shop);
            const row = findChild(card, "itemRow-" + id);
            verify(row);
            mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton);
            choosePill("完成");
            tryVerify(() => itemOf(shop, id).done);
            // All done: the list has no card left.
            tryVerify(() => findChild(page.allLists, "allDone").visible);

            TopToast.hide();
            clickWhenStill(findChild(page, "chip-" + shop));
            tryVerify(() => page.detail !== null && page.detail.listId === shop);
            compare(findChild(page.detail, "progressText").text, "已完成 1/1");
            compare(findChild(page.detail, "progressPercent").text, "100%");
        }

        // Two clicks 150 ms apart on a tick of the partner's co-edited list, the second given once
        // the first has shown: the item is ticked once, and no other item is.
        function test_a_double_click_ticks_a_partners_item_once_data() {
            return [{tag: "narrow", width: 420}, {tag: "wide", width: 1200}];
        }
        function test_a_double_click_ticks_a_partners_item_once(data) {
            window.width = data.width;
            TestLists.pair("小雨", [{id: "p-home", name: "家务", coEdit: true, items: ["拖地", "洗碗"]}]);
            const page = makePanel("");
            let card = null;
            tryVerify(() => (card = findChild(page.allLists, "pl-p-home")) !== null, 5000);
            settled(page);
            const tickOf = index => findChild(findChild(card, "partnerItem-p-home-" + index), "partnerTick");
            const tick = tickOf(0);
            const point = tick.mapToItem(page, tick.width / 2, tick.height / 2);
            TestClicks.click(page, point.x, point.y, 20000);
            tryVerify(() => tickOf(0) && tickOf(0).Accessible.checked, 5000, "the first click shows");
            waitForRendering(page);
            TestClicks.click(page, point.x, point.y, 20150);
            const edits = TestLists.coEdits("p-home");
            verify(edits["p-home-0"].done, "ticked, not ticked back");
            verify(!edits["p-home-1"] || !edits["p-home-1"].done, "the other item stays open");
            verify(tickOf(0).Accessible.checked);
        }

        // The partner's lists come a batch at a time, each card made as it comes near the screen.
        function test_the_partners_cards_are_made_as_they_come_near() {
            const lists = [];
            for (let i = 0; i < 40; ++i)
                lists.push({id: "p-" + i, name: "清单" + i, coEdit: false, items: ["条目"]});
            TestLists.pair("小雨", lists);
            const page = makePanel("");
            const view = page.allLists;
            tryVerify(() => findChild(view, "pl-p-0") !== null, 5000, "the first card");
            settled(page);
            compare(findChild(view, "pl-p-39"), null, "the last card");
            tryVerify(() => {
                view.contentY = view.contentHeight - view.height;
                return findChild(view, "pl-p-39") !== null;
            }, 5000, "the last card, scrolled to");
        }

        function test_a_partners_co_edited_list_is_ticked_and_added_to_data() {
            return [{tag: "narrow", width: 420}, {tag: "wide", width: 1200}];
        }
        function test_a_partners_co_edited_list_is_ticked_and_added_to(data) {
            window.width = data.width;
            TestLists.addItem(shop, "牛奶");
            TestLists.pair("小雨", [
                {id: "p-home", name: "<b>家务</b>", coEdit: true, items: ["拖地", "<i>洗碗</i>"]},
                {id: "p-read", name: "书单", coEdit: false, items: ["三体"]},
            ]);
            const page = makePanel("");
            settled(page);
            // The partner's cards come as they near the screen.
            let card = null;
            tryVerify(() => (card = findChild(page.allLists, "pl-p-home")) !== null, 5000, "the co-edited card");
            const heading = findChild(card, "partnerListHeading");
            compare(heading.text, "小雨 的「<b>家务</b>」");
            compare(heading.textFormat, Text.PlainText);
            const title = findChild(findChild(card, "partnerItem-p-home-1"), "partnerItemTitle");
            compare(title.text, "<i>洗碗</i>");
            compare(title.textFormat, Text.PlainText);

            let readOnly = null;
            tryVerify(() => (readOnly = findChild(page.allLists, "pl-p-read")) !== null, 5000, "the read-only card");
            verify(!findChild(readOnly, "partnerAddField").visible);
            verify(!findChild(findChild(readOnly, "partnerItem-p-read-0"), "partnerTick").enabled);

            mouseClick(findChild(findChild(card, "partnerItem-p-home-0"), "partnerTick"));
            tryVerify(() => TestLists.coEdits("p-home")["p-home-0"] !== undefined);
            verify(TestLists.coEdits("p-home")["p-home-0"].done);

            const field = findChild(card, "partnerAddField");
            field.forceActiveFocus();
            keyClick(Qt.Key_X);
            keyClick(Qt.Key_Return);
            tryCompare(field, "text", "");
            // The field stays for the next item, typed at once.
            verify(field.activeFocus);
            keyClick(Qt.Key_Y);
            keyClick(Qt.Key_Return);
            tryCompare(field, "text", "");
            const titles = Object.values(TestLists.coEdits("p-home")).map(edit => edit.title);
            compare(titles.filter(title => title === "x").length, 1);
            compare(titles.filter(title => title === "y").length, 1);
            // Shown at the top of the card before the partner has it.
            tryVerify(() => {
                const first = findChild(card, "partnerItemTitle");
                return first && first.text === "x";
            });
            window.width = 420;
        }

        function test_back_returns_from_a_list_to_all_lists_on_narrow_windows_data() {
            return [
                {tag: "the mouse's back button", back: page => mouseClick(page, page.width / 2, 30, Qt.BackButton)},
                {tag: "Escape", back: page => keyClick(Qt.Key_Escape)},
            ];
        }
        function test_back_returns_from_a_list_to_all_lists_on_narrow_windows(data) {
            const page = makePanel(shop);
            data.back(page);
            tryCompare(page.controller, "selectedListId", "");
            tryVerify(() => page.allLists !== null);
        }

        // A list chosen as soon as the detail of another is on its way, then all lists again: the
        // page ends on what was chosen last, and no detail it passed over or left stays behind
        // hidden, still listening to the store.
        function test_switching_lists_quickly_leaves_no_detail_behind() {
            const books = TestLists.addList("想读的书", "3E6B4F");
            const page = makePanel("");
            const stack = findChild(page, "narrowStack");
            const detailsIn = item => {
                let found = 0;
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i];
                    found += child.objectName === "listDetail" ? 1 : detailsIn(child);
                }
                return found;
            };
            page.controller.selectedListId = shop;
            tryVerify(() => detailsIn(stack) > 0, 5000, "the detail of the first list on its way");
            page.controller.selectedListId = books;
            tryVerify(() => page.detail !== null && page.detail.listId === books);
            tryVerify(() => detailsIn(stack) === 1, 5000, "only the detail shown is left");
            page.controller.showAll();
            tryVerify(() => page.allLists !== null);
            tryVerify(() => detailsIn(stack) === 0, 5000, "the detail left has gone");
        }

        // A list's chip (narrow) or its card's header (wide): Tab reaches it and Enter opens the
        // list; a right click, a long press, the menu key or Shift+F10 offers to edit or delete the
        // list, and Delete asks to delete it.
        function test_a_lists_chip_is_worked_by_keyboard_and_right_click_data() {
            const rows = [];
            for (const wide of [false, true]) {
                const at = wide ? "card: " : "chip: ";
                rows.push(
                    {tag: at + "Enter opens", wide: wide, key: Qt.Key_Return, opens: true},
                    {tag: at + "a right click", wide: wide, pill: true,
                     act: chip => mouseClick(chip, chip.width / 2, chip.height / 2, Qt.RightButton)},
                    {tag: at + "a long press", wide: wide, pill: true, act: chip => {
                        mousePress(chip);
                        tryVerify(() => findChild(Overlay.overlay, "pillActions") && findChild(Overlay.overlay, "pillActions").visible);
                        mouseRelease(chip);
                    }},
                    {tag: at + "the menu key", wide: wide, key: Qt.Key_Menu, pill: true},
                    {tag: at + "Shift+F10", wide: wide, key: Qt.Key_F10, modifiers: Qt.ShiftModifier, pill: true},
                    {tag: at + "Delete asks first", wide: wide, key: Qt.Key_Delete, asks: true});
            }
            return rows;
        }
        function test_a_lists_chip_is_worked_by_keyboard_and_right_click(data) {
            // All lists shows the lists with something still to do.
            TestLists.addItem(shop, "牛奶");
            window.width = data.wide ? 1200 : 420;
            const page = makePanel("");
            tryCompare(page, "wide", data.wide);
            let chip = null;
            tryVerify(() => (chip = data.wide ? findChild(findChild(page.allLists, "group-" + shop), "groupHeader")
                                              : findChild(page, "chip-" + shop)) !== null);
            if (data.key !== undefined) {
                for (let i = 0; i < 30 && !chip.activeFocus; ++i)
                    keyClick(Qt.Key_Tab);
                verify(chip.activeFocus, "Tab reaches the chip");
                verify(findChild(chip, "focusRing").visible);
                keyClick(data.key, data.modifiers || Qt.NoModifier);
            } else {
                data.act(chip);
            }
            if (data.opens) {
                tryVerify(() => page.detail !== null && page.detail.listId === shop);
            } else if (data.pill) {
                choosePill("编辑");
                const field = entitySheet();
                compare(field.text, "买菜");
                keyClick(Qt.Key_Escape);
                tryVerify(() => !field.visible);
            } else {
                const dialog = findChild(page, "deleteListDialog");
                tryVerify(() => dialog.opened);
                keyClick(Qt.Key_Escape);
                tryVerify(() => !dialog.visible);
            }
            compare(TestLists.list(shop).name, "买菜");
            window.width = 420;
            tryVerify(() => !page.wide);
        }

        // A card shows its list's whole name while it fits the card, at the default window and a
        // narrow one; only a name too long for the card is cut, and then within the card.
        function test_a_cards_list_name_is_cut_only_when_it_does_not_fit_data() {
            return [
                {tag: "default window", width: 1100, name: "周末去郊外露营要带的东西", cut: false},
                {tag: "narrow window", width: 420, name: "周末去郊外露营要带的东西", cut: false},
                {tag: "too long", width: 1100, name: "周末去郊外露营要带的东西还有给朋友准备的礼物清单", cut: true},
                {tag: "a short name, wide", width: 1200, name: "清单 0", cut: false},
                {tag: "a short name, narrow", width: 420, name: "清单 0", cut: false},
            ];
        }
        function test_a_cards_list_name_is_cut_only_when_it_does_not_fit(data) {
            window.width = data.width;
            const id = TestLists.addList(data.name, "C9A227");
            TestLists.addItem(id, "帐篷");
            const page = makePanel("");
            tryVerify(() => page.wide === (data.width >= 1000));
            let card = null;
            tryVerify(() => (card = findChild(page.allLists, "group-" + id)) !== null);
            const name = findChild(card, "groupName");
            waitForRendering(card);
            compare(name.text, data.name);
            compare(name.truncated, data.cut);
            verify(name.mapToItem(card, name.width, 0).x <= card.width, "the name stays within its card");
            window.width = 420;
            tryVerify(() => !page.wide);
        }

        // The chip row belongs to the narrow layout: a wide page makes no chip, and narrowing
        // it brings the chips with the chosen list's chip selected.
        function test_the_chips_are_made_only_while_the_page_is_narrow() {
            window.width = 1200;
            const page = makePanel(shop);
            tryVerify(() => page.wide);
            waitForRendering(page);
            compare(findChild(page, "chip-" + shop), null);
            window.width = 420;
            let chip = null;
            tryVerify(() => (chip = findChild(page, "chip-" + shop)) !== null);
            verify(chip.selected);
            verify(!findChild(page, "chipAll").selected);
        }

        // The pill of the first card of the wide layout's column stands beside the card, clear
        // of "新建清单" above it and of the card's own header.
        function test_a_cards_pill_leaves_new_list_in_sight() {
            TestLists.addItem(shop, "牛奶");
            window.width = 1200;
            const page = makePanel("");
            tryVerify(() => page.wide);
            const header = findChild(findChild(page.allLists, "group-" + shop), "groupHeader");
            mouseClick(header, header.width / 2, header.height / 2, Qt.RightButton);
            let pill = null;
            tryVerify(() => (pill = findChild(Overlay.overlay, "pillActions")) !== null && pill.visible && pill.width > 0);
            const rect = item => {
                const at = item.mapToItem(null, 0, 0);
                return Qt.rect(at.x, at.y, item.width, item.height);
            };
            const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width
                                       && a.y < b.y + b.height && b.y < a.y + a.height;
            verify(!overlaps(rect(pill), rect(findChild(page, "wideNewList"))), "新建清单 stays in sight");
            verify(!overlaps(rect(pill), rect(header)), "the card's header stays in sight");
            keyClick(Qt.Key_Escape);
            tryVerify(() => !pill.visible);
            window.width = 420;
            tryVerify(() => !page.wide);
        }

        function test_a_right_click_on_a_lists_card_offers_edit_and_delete() {
            // All lists shows the lists with something still to do.
            TestLists.addItem(shop, "牛奶");
            window.width = 1200;
            const page = makePanel("");
            tryVerify(() => page.wide);
            const header = findChild(findChild(page.allLists, "group-" + shop), "groupHeader");
            mouseClick(header, header.width / 2, header.height / 2, Qt.RightButton);
            choosePill("编辑");
            compare(entitySheet().text, "买菜");
            const field = entitySheet();
            keyClick(Qt.Key_Escape);
            tryVerify(() => !field || !field.visible);
            mouseClick(header, header.width / 2, header.height / 2, Qt.RightButton);
            choosePill("删除");
            const dialog = findChild(page, "deleteListDialog");
            tryVerify(() => dialog.opened);
            mouseClick(findChild(dialog.contentItem, "confirmCancel"));
            tryVerify(() => !dialog.visible);
            verify(TestLists.list(shop).name === "买菜");
            window.width = 420;
            tryVerify(() => !page.wide);
        }

        // A name the card has room for is shown whole, narrow and wide.
        function test_the_all_lists_cards_show_a_long_name_whole() {
            const longName = TestLists.addList("周末去超市要买的东西", "3E6B4F");
            TestLists.addItem(longName, "牛奶");
            for (const width of [420, 1000]) {
                window.width = width;
                const page = makePanel("");
                tryVerify(() => page.allLists !== null);
                let name = null;
                tryVerify(() => (name = findChild(findChild(page.allLists, "group-" + longName), "groupName")) !== null);
                waitForRendering(page);
                verify(!name.truncated, "cut at " + width + ": " + name.width + " of " + name.implicitWidth);
                page.destroy();
            }
            window.width = 420;
        }

        // At the window's first size the library opens and a list is made from the wide layout.
        function test_the_wide_layout_opens_the_template_library_and_creates_lists() {
            window.width = 1000;
            const page = makePanel("");
            tryVerify(() => page.wide);
            const templates = findChild(page, "wideTemplates");
            verify(templates.visible);
            clickWhenStill(templates);
            let library = null;
            tryVerify(() => (library = findChild(Overlay.overlay, "templateList")) !== null && library.visible);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !library.visible);

            const newList = findChild(page, "wideNewList");
            verify(newList.visible);
            clickWhenStill(newList);
            const field = entitySheet();
            field.forceActiveFocus();
            keyClick(Qt.Key_B);
            keyClick(Qt.Key_Return);
            tryVerify(() => TestLists.lists().some(list => list.name === "b"));
            window.width = 420;
            tryVerify(() => !page.wide);
        }

        function test_ctrl_n_opens_quick_add() {
            const page = makePanel(shop);
            keySequence(StandardKey.New);
            let field = null;
            tryVerify(() => (field = findChild(Overlay.overlay, "quickAddField")) !== null && field.visible);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !field || !field.visible);
        }

        function test_the_wide_layout_shows_both_panes() {
            TestLists.addItem(shop, "牛奶");
            window.width = 1200;
            const page = makePanel("");
            tryVerify(() => page.wide);
            // The wide layout's stack takes its first view once the page knows its window.
            tryVerify(() => findChild(page, "detailPlaceholder") !== null);
            compare(findChild(page, "listChips"), null, "the narrow layout's chips");
            mouseClick(findChild(findChild(page.allLists, "group-" + shop), "groupHeader"));
            tryVerify(() => page.detail !== null && page.detail.listId === shop);
            window.width = 420;
            tryVerify(() => !page.wide);
        }
    }
}
