import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Habits
import VeyraTest

// The habits tab clicked through: create a habit in the sheet, tick a day and undo it, step a
// day through its states, the card's pill, edit, delete, reorder, the partner's habits and the
// way into a habit's detail page.
Item {
    id: window
    width: 420
    height: 800

    TransientLayer { id: transientLayer }

    SwipeRowScope {
        id: scope
        anchors.fill: parent
    }

    Component {
        id: pageComponent
        HabitsPage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "HabitsPage"
        when: windowShown

        function init() {
            TestHabits.clear();
            TopToast.hide();
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, scope);
            verify(page);
            waitForRendering(page);
            return page;
        }

        function cardOf(page, id) {
            const card = findChild(page, "habitCard-" + id);
            verify(card, "card of " + id);
            card.burnDuration = 10;
            return card;
        }

        function tapDay(card, index) {
            const cell = findChild(card, "day" + index);
            verify(cell);
            mouseClick(findChild(cell, "dayTap"));
            return cell;
        }

        function openPill(page, id) {
            const shown = findChild(Overlay.overlay, "pillActions");
            if (shown)
                tryVerify(() => !shown.visible, 5000, "the last pill has closed");
            const list = findChild(page, "habitList");
            list.longPressInterval = 20;
            const card = cardOf(page, id);
            const header = findChild(card, "habitHeader");
            mousePress(header, 40, header.height / 2);
            tryVerify(() => list.pillIndex >= 0);
            mouseRelease(header, 40, header.height / 2);
            return list;
        }

        function pillLabels() {
            const actions = findChild(Overlay.overlay, "pillActions");
            verify(actions);
            tryVerify(() => actions.visible && actions.width > 0);
            const labels = [];
            for (let i = 0; i < actions.children.length; ++i) {
                if (actions.children[i].modelData)
                    labels.push(actions.children[i].modelData.label);
            }
            return labels;
        }

        function choosePill(label) {
            const actions = findChild(Overlay.overlay, "pillActions");
            tryVerify(() => actions.visible && actions.width > 0);
            waitForRendering(actions);
            for (let i = 0; i < actions.children.length; ++i) {
                const cell = actions.children[i];
                if (cell.modelData && cell.modelData.label === label) {
                    mouseClick(cell);
                    return;
                }
            }
            fail("no pill action " + label);
        }

        // The name field of the open create or edit sheet, which lies in the window's overlay.
        function openSheetField() {
            let field = null;
            tryVerify(() => (field = findChild(Overlay.overlay, "nameField")) !== null && field.visible);
            tryVerify(() => field.activeFocus);
            return field;
        }

        function test_creating_the_first_habit_in_the_sheet() {
            const page = makePage();
            verify(findChild(page, "habitsEmpty").visible);
            compare(findChild(page, "weekCheckins").text, "本周打卡 0/0");

            mouseClick(findChild(page, "emptyNewHabit"));
            const field = openSheetField();
            field.text = "每天走 6000 步";
            field.textEdited();
            keyClick(Qt.Key_Return);

            tryVerify(() => TestHabits.names().length === 1);
            compare(TestHabits.names(), ["每天走 6000 步"]);
            tryVerify(() => !findChild(page, "habitsEmpty").visible);
            compare(findChild(page, "weekCheckins").text, "本周打卡 0/7");
        }

        // Ctrl+N is the tab's "new": one sheet, whose Enter, typed before the sheet has settled,
        // creates the habit once and closes it, without a toast about a taken name.
        function test_ctrl_n_then_enter_creates_one_habit() {
            const page = makePage();
            keySequence(StandardKey.New);
            const field = openSheetField();
            keySequence(StandardKey.New);
            for (const letter of "walk")
                keyClick(letter);
            const toasts = TopToast.serial;
            keyClick(Qt.Key_Return);
            tryVerify(() => TestHabits.names().length === 1);
            compare(TestHabits.names(), ["walk"]);
            tryVerify(() => !field || !field.visible);
            compare(TopToast.serial, toasts);
        }

        function test_a_taken_name_keeps_the_sheet_open() {
            TestHabits.add("跑步");
            const page = makePage();
            mouseClick(findChild(page, "addHabit"));
            const field = openSheetField();
            field.text = "跑步";
            field.textEdited();
            keyClick(Qt.Key_Return);
            compare(TopToast.text, "已有同名「跑步」");
            compare(TestHabits.names(), ["跑步"]);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !findChild(Overlay.overlay, "nameField"));
        }

        function sceneRect(item) {
            const at = item.mapToItem(null, 0, 0);
            return Qt.rect(at.x, at.y, item.width, item.height);
        }
        function overlaps(a, b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        }

        // The second card's pill and a check-in's toast, at the window's first size and a narrow
        // one: the pill covers neither its card nor today's cell of the card above, the toast
        // neither the week's check-ins that it changed nor any card's week and today.
        function test_the_pill_and_the_toast_leave_what_they_speak_of_in_sight_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_the_pill_and_the_toast_leave_what_they_speak_of_in_sight(data) {
            window.width = data.width;
            const first = TestHabits.add("跑步");
            const second = TestHabits.add("读书");
            const page = makePage();
            const today = page.controller.todayIndex;
            const cards = [first, second].map(id => cardOf(page, id));
            const lower = cards[0].mapToItem(null, 0, 0).y > cards[1].mapToItem(null, 0, 0).y ? 0 : 1;
            const list = openPill(page, [first, second][lower]);
            const pill = findChild(Overlay.overlay, "pillActions");
            tryVerify(() => pill.visible && pill.width > 0);
            const pillRect = sceneRect(pill);
            verify(!overlaps(pillRect, sceneRect(findChild(cards[1 - lower], "day" + today))), "today's cell above");
            verify(!overlaps(pillRect, sceneRect(cards[lower])), "its own card");
            keyClick(Qt.Key_Escape);
            tryVerify(() => list.pillIndex < 0);

            tapDay(cards[lower], today);
            compare(TopToast.text, "已打卡");
            const toasts = findChild(transientLayer, "topToast");
            tryVerify(() => toasts.count === 1 && toasts.itemAt(0).slideValue === 1, 5000);
            const toastRect = sceneRect(toasts.itemAt(0));
            verify(!overlaps(toastRect, sceneRect(findChild(page, "weekCheckins"))), "the week's check-ins stay in sight");
            for (const card of cards) {
                verify(!overlaps(toastRect, sceneRect(findChild(card, "habitWeekLabel"))), "each card's week stays in sight");
                verify(!overlaps(toastRect, sceneRect(findChild(card, "day" + today))), "each card's today stays in sight");
            }
            window.width = 420;
        }

        function test_ticking_today_celebrates_and_undo_takes_it_back() {
            const id = TestHabits.add("跑步");
            const page = makePage();
            const card = cardOf(page, id);
            const today = page.controller.todayIndex;

            const cell = tapDay(card, today);
            compare(TestHabits.record(id, 0), "done");
            tryCompare(cell, "mark", "done");
            compare(TopToast.text, "已打卡");
            compare(TopToast.actionLabel, "取消打卡");
            compare(findChild(card, "habitWeekLabel").text, "本周 1/7");

            TopToast.tapAction();
            compare(TestHabits.record(id, 0), "");
            tryCompare(cell, "mark", "neutral");

            tapDay(card, today);
            TopToast.hide();
            tapDay(card, today);
            compare(TestHabits.record(id, 0), "miss");
            tryCompare(cell, "mark", "missed");
            compare(TopToast.shown, false, "only a check-in shows the toast");
            tapDay(card, today);
            compare(TestHabits.record(id, 0), "");
        }

        // Sunday evening in Berlin: midnight turns the strip to the new week, and today's cell
        // checks in Monday. A zone set on the same date turns nothing; one set back to Sunday does.
        function test_the_page_follows_the_day_across_midnight_and_zones() {
            TestDays.begin("2024-03-10T23:59:00", "Europe/Berlin");
            try {
                const id = TestHabits.add("跑步");
                TestHabits.setRecord(id, 0, "done");
                const page = makePage();
                const card = cardOf(page, id);
                compare(page.controller.todayIndex, 6);
                compare(findChild(card, "habitWeekLabel").text, "本周 1/7");

                TestDays.runUntil("2024-03-11T00:00:30");
                tryCompare(page.controller, "todayIndex", 0);
                compare(page.controller.weekDayKeys[0], "2024-03-11");
                tryCompare(findChild(card, "habitWeekLabel"), "text", "本周 0/7");
                const cell = tapDay(card, 0);
                compare(TestHabits.record(id, 0), "done");
                compare(TestHabits.dayKey(0), "2024-03-11");
                tryCompare(cell, "mark", "done");
                compare(TopToast.text, "已打卡");

                TestDays.moveToZone("Asia/Shanghai");
                compare(page.controller.todayIndex, 0);
                compare(page.controller.weekDayKeys[0], "2024-03-11");

                TestDays.moveToZone("America/New_York");
                tryCompare(page.controller, "todayIndex", 6);
                compare(page.controller.weekDayKeys[6], "2024-03-10");
            } finally {
                TestDays.end();
            }
        }

        // A long list makes the cards near the screen only; scrolling makes the rest and keeps
        // those made.
        function test_only_the_cards_near_the_screen_are_made() {
            const ids = [];
            for (let i = 0; i < 60; ++i)
                ids.push(TestHabits.add("习惯" + i));
            const page = makePage();
            const body = findChild(page, "habitsBody");
            const first = findChild(page, "habitCard-" + ids[59]);
            verify(first, "the first card in the list");
            compare(findChild(page, "habitCard-" + ids[0]), null, "the last card in the list");
            verify(findChild(page, "habitList").count < ids.length, "places for the first habits only");
            // A card has its full height as it is made, so the cards made reach no further than
            // a screen below the visible part.
            const made = ids.filter(id => findChild(page, "habitCard-" + id) !== null).length;
            const fit = Math.ceil(2 * body.height / (first.height + findChild(page, "habitList").spacing)) + 1;
            verify(made <= fit, made + " cards made, " + fit + " fit");

            // Each batch taken makes the content longer: keep to its end until the last card is in.
            tryVerify(() => {
                body.contentY = body.contentHeight - body.height;
                return findChild(page, "habitCard-" + ids[0]) !== null;
            });
            verify(findChild(page, "habitCard-" + ids[59]), "a card made stays");
        }

        // Habits that arrive all at once on a shown page make only the cards near the screen,
        // not every card while the list has yet to place them.
        function test_a_list_filled_at_once_makes_the_cards_near_the_screen() {
            const page = makePage();
            const ids = TestHabits.addAtOnce(60);
            tryVerify(() => findChild(page, "habitCard-" + ids[0]) !== null, 5000, "the first card");
            waitForRendering(page);
            compare(findChild(page, "habitCard-" + ids[59]), null, "the last card");
            const made = ids.filter(id => findChild(page, "habitCard-" + id) !== null).length;
            verify(made < 30, made + " cards made");
        }

        // Tab walks a long list card by card: each card it reaches scrolls into view, which makes
        // the cards below it, so the last habit is reached too.
        function test_tab_reaches_the_last_card_of_a_long_list() {
            const ids = [];
            for (let i = 0; i < 40; ++i)
                ids.push(TestHabits.add("习惯" + i));
            const page = makePage();
            const body = findChild(page, "habitsBody");
            let last = null;
            for (let i = 0; i < 1000 && !(last && last.activeFocus); ++i) {
                keyClick(Qt.Key_Tab);
                last = last || findChild(page, "habitCard-" + ids[0]);
            }
            verify(last && last.activeFocus, "Tab reaches the last card");
            const top = last.mapToItem(body.contentItem, 0, 0).y;
            verify(top >= body.contentY && top + last.height <= body.contentY + body.height, "the last card shows");
        }

        function test_a_future_day_can_be_marked() {
            const id = TestHabits.add("跑步");
            const page = makePage();
            const today = page.controller.todayIndex;
            if (today === 6)
                skip("today is Sunday: the week has no later day");
            const cell = tapDay(cardOf(page, id), today + 1);
            compare(TestHabits.record(id, 1), "done");
            tryCompare(cell, "mark", "done");
        }

        function test_the_pill_checks_in_today_until_it_is_done() {
            const id = TestHabits.add("跑步");
            TestHabits.setRecord(id, 0, "miss");
            const page = makePage();
            openPill(page, id);
            compare(pillLabels(), ["编辑", "打卡", "删除"], "a miss today still offers the check-in");
            choosePill("打卡");
            compare(TestHabits.record(id, 0), "", "from a miss the check-in steps to no record");

            openPill(page, id);
            choosePill("打卡");
            compare(TestHabits.record(id, 0), "done");
            openPill(page, id);
            compare(pillLabels(), ["编辑", "删除"]);
            keyClick(Qt.Key_Escape);
        }

        function test_editing_through_the_pill() {
            const id = TestHabits.add("跑步", "07:00");
            const page = makePage();
            openPill(page, id);
            choosePill("编辑");
            const field = openSheetField();
            compare(field.text, "跑步");
            field.text = "夜跑";
            field.textEdited();
            keyClick(Qt.Key_Return);
            tryVerify(() => TestHabits.habit(id).name === "夜跑");
            compare(TestHabits.habit(id).time, "07:00");
            tryCompare(findChild(cardOf(page, id), "habitName"), "text", "夜跑");
        }

        function test_deleting_burns_the_card_away() {
            const id = TestHabits.add("跑步");
            const page = makePage();
            const card = cardOf(page, id);
            openPill(page, id);
            choosePill("删除");
            tryVerify(() => card.deleteDialog.opened);
            const title = findChild(card.deleteDialog.contentItem, "confirmTitle");
            compare(title.text, "烧掉习惯「跑步」？");
            compare(title.textFormat, Text.PlainText, "a habit's name may come from another device");
            mouseClick(findChild(card.deleteDialog.contentItem, "confirmAccept"));
            tryVerify(() => !TestHabits.habit(id).exists);
            tryVerify(() => findChild(page, "habitsEmpty").visible);
        }

        // A right click opens the card's pill as a long press does; the card that burns away
        // offers it no more.
        function test_a_burning_card_offers_no_pill() {
            const id = TestHabits.add("跑步");
            const page = makePage();
            const list = findChild(page, "habitList");
            const card = cardOf(page, id);
            const header = findChild(card, "habitHeader");
            mouseClick(header, 40, header.height / 2, Qt.RightButton);
            compare(list.pillIndex, 0);
            compare(pillLabels(), ["编辑", "打卡", "删除"]);
            choosePill("删除");
            tryVerify(() => card.deleteDialog.opened);
            card.burnDuration = 60000;
            mouseClick(findChild(card.deleteDialog.contentItem, "confirmAccept"));
            tryVerify(() => card.burning && !card.deleteDialog.visible);
            mouseClick(header, 40, header.height / 2, Qt.RightButton);
            compare(list.pillIndex, -1);
        }

        function test_cancelling_the_delete_keeps_the_habit() {
            const id = TestHabits.add("跑步");
            const page = makePage();
            const card = cardOf(page, id);
            card.deleteViaMenu();
            tryVerify(() => card.deleteDialog.opened);
            mouseClick(findChild(card.deleteDialog.contentItem, "confirmCancel"));
            tryVerify(() => !card.deleteDialog.visible);
            verify(!card.burning);
            verify(TestHabits.habit(id).exists);
        }

        function test_dragging_the_first_card_below_the_second() {
            TestHabits.add("三");
            TestHabits.add("二");
            TestHabits.add("一");
            const page = makePage();
            compare(TestHabits.names(), ["一", "二", "三"]);
            const list = findChild(page, "habitList");
            list.longPressInterval = 20;
            const top = list.itemAt(0), second = list.itemAt(1);
            const x = 40, y = top.y + 20;
            mousePress(list, x, y);
            tryVerify(() => list.pillIndex === 0);
            const target = second.y + second.height / 2 + 5;
            for (let i = 1; i <= 8; ++i)
                mouseMove(list, x, y + (target - y) * i / 8, -1, Qt.LeftButton);
            mouseRelease(list, x, target, Qt.LeftButton);
            tryVerify(() => TestHabits.names()[1] === "一");
            compare(TestHabits.names(), ["二", "一", "三"]);
        }

        // The partner's habits come as the own ones do: only the cards near the screen are
        // made, and the rest as they scroll into view.
        function test_the_partners_cards_are_made_as_they_come_near() {
            const names = [];
            for (let i = 0; i < 60; ++i)
                names.push("早睡" + i);
            TestHabits.pair("小雨", names);
            const page = makePage();
            const body = findChild(page, "habitsBody");
            const section = findChild(page, "partnerHabits");
            const cardOfPartner = name => findChild(section, "partnerHabit-partner-" + name);
            tryVerify(() => cardOfPartner(names[0]) !== null, 5000, "the first card");
            waitForRendering(page);
            compare(cardOfPartner(names[59]), null, "the last card");
            tryVerify(() => {
                body.contentY = body.contentHeight - body.height;
                return cardOfPartner(names[59]) !== null;
            }, 5000, "the last card, scrolled to");
            verify(cardOfPartner(names[0]), "a card made stays");
        }

        function test_the_partners_habits_are_read_only_plain_text() {
            TestHabits.add("跑步");
            TestHabits.pair("小雨", ["<b>早睡</b>"]);
            const page = makePage();
            const section = findChild(page, "partnerHabits");
            verify(section.visible);
            compare(findChild(section, "partnerHabitsHeader").text, "小雨 的习惯");
            verify(findChild(section, "unverifiedBadge"), "a part nothing proves is marked");
            TestHabits.setPartnerVerified(true);
            tryVerify(() => findChild(section, "taBadge") !== null);
            verify(!findChild(section, "unverifiedBadge"));
            let card = null;
            tryVerify(() => (card = findChild(section, "partnerHabit-partner-<b>早睡</b>")) !== null, 5000, "the card");
            const name = findChild(card, "partnerHabitName");
            compare(name.text, "<b>早睡</b>");
            compare(name.textFormat, Text.PlainText);
            compare(findChild(card, "partnerDay" + page.controller.todayIndex).mark, "done");

            mouseClick(findChild(card, "likeHabit"));
            let heading = null;
            tryVerify(() => (heading = findChild(Overlay.overlay, "evaluateHeading")) !== null && heading.visible);
            compare(heading.text, "给 TA 的习惯评价");
            keyClick(Qt.Key_Escape);
            tryVerify(() => !findChild(Overlay.overlay, "evaluateHeading"));

            mouseClick(card, card.width / 2, card.height - 20);
            tryVerify(() => page.navigator.depth === 2);
            const detail = page.navigator.currentItem;
            compare(findChild(detail, "detailTitle").text, "TA 的习惯 · <b>早睡</b>");
            compare(findChild(detail, "detailTitle").textFormat, Text.PlainText);
        }

        // Tab reaches a card; Space checks in today as the pill does, Enter opens the detail,
        // Delete asks as the swipe does, and the menu key or Shift+F10 opens the card's pill.
        function test_the_keyboard_works_a_card_data() {
            return [
                {tag: "Space checks in", key: Qt.Key_Space},
                {tag: "Enter opens", key: Qt.Key_Return},
                {tag: "Delete asks first", key: Qt.Key_Delete},
                {tag: "the menu key opens the pill", key: Qt.Key_Menu},
                {tag: "Shift+F10 opens the pill", key: Qt.Key_F10, modifiers: Qt.ShiftModifier},
            ];
        }
        function test_the_keyboard_works_a_card(data) {
            TestHabits.add("读书");
            const id = TestHabits.add("跑步");
            const page = makePage();
            const card = cardOf(page, id);
            for (let i = 0; i < 20 && !card.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(card.activeFocus, "Tab reaches the card");
            verify(findChild(card, "focusRing").visible);
            keyClick(data.key, data.modifiers || Qt.NoModifier);
            switch (data.key) {
            case Qt.Key_Space:
                compare(TestHabits.record(id, 0), "done");
                break;
            case Qt.Key_Return:
                tryVerify(() => page.navigator.depth === 2 && !page.navigator.busy);
                compare(findChild(page.navigator.currentItem, "detailTitle").text, "跑步");
                break;
            case Qt.Key_Delete:
                tryVerify(() => card.deleteDialog && card.deleteDialog.opened);
                keyClick(Qt.Key_Escape);
                tryVerify(() => !card.deleteDialog.visible);
                verify(!card.burning);
                break;
            default:
                const list = findChild(page, "habitList");
                compare(list.pillIndex, list.itemAt(0).habitId === id ? 0 : 1);
                compare(pillLabels(), ["编辑", "打卡", "删除"]);
                keyClick(Qt.Key_Escape);
            }
        }

        function test_the_header_opens_the_detail_page_and_back_returns() {
            const id = TestHabits.add("跑步");
            TestHabits.setHistory(id, "ddmdd");
            const page = makePage();
            const header = findChild(cardOf(page, id), "habitHeader");
            mouseClick(header, 40, header.height / 2);
            tryVerify(() => page.navigator.depth === 2);
            const detail = page.navigator.currentItem;
            compare(findChild(detail, "detailTitle").text, "跑步");
            tryVerify(() => findChild(detail, "historyTitle") !== null);
            compare(findChild(detail, "historyTitle").text, "全部记录（5）");
            compare(page.navigator.depth, 2, "a tap, not a long press: no pill and one page");
            tryVerify(() => !page.navigator.busy);
            mouseClick(findChild(detail, "detailBack"));
            tryVerify(() => page.navigator.depth === 1 && !page.navigator.busy);

            mouseClick(header, 40, header.height / 2);
            tryVerify(() => page.navigator.depth === 2 && !page.navigator.busy);
            keyClick(Qt.Key_Escape);
            tryVerify(() => page.navigator.depth === 1, 5000, "Esc goes back too");
        }
    }
}
