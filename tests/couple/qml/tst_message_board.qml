import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import VeyraTest

// The message board with a partner on the test peer: sending, a message arriving with its day
// pill, swipe to reply, a failed send, the actions of a bubble and the jump button.
Item {
    id: window
    width: 420
    height: 720

    TransientLayer {}

    Component {
        id: boardComponent
        Item {
            property alias board: board
            anchors.fill: parent
            BoardSession {
                id: session
                sync: Services.sync
            }
            MessageBoard {
                id: board
                anchors.fill: parent
                session: session
            }
        }
    }

    TestCase {
        name: "MessageBoard"
        when: windowShown

        function init() {
            CoupleRoad.pair();
            TopToast.hide();
        }

        function makeBoard() {
            const holder = createTemporaryObject(boardComponent, window);
            verify(holder);
            waitForRendering(holder);
            return holder.board;
        }

        function messageItem(board, id) {
            let item = null;
            tryVerify(() => (item = findChild(board.list, "message-" + id)) !== null, 5000, "row of " + id);
            return item;
        }

        function typeAndSend(board, ascii) {
            const field = findChild(board, "draftField");
            mouseClick(field);
            for (const c of ascii)
                keyClick(c);
            keyClick(Qt.Key_Return);
        }

        function test_an_empty_board_then_a_sent_message() {
            const board = makeBoard();
            const empty = findChild(board, "boardEmpty");
            verify(empty.visible);
            compare(findChild(empty, "emptyTitle").text, "和 小博 说点什么吧");
            verify(!findChild(board, "truncatedNotice").visible);

            typeAndSend(board, "hi");
            tryVerify(() => CoupleRoad.ownMessageCount() === 1, 5000);
            const item = messageItem(board, CoupleRoad.lastMessageId());
            verify(!empty.visible);
            compare(findChild(item, "messageText").text, "hi");
            compare(findChild(item, "tick").visible, true);
            compare(findChild(board, "draftField").text, "");
            compare(CoupleRoad.partnerBoard(), ["hi"]);
        }

        function test_an_arrival_with_its_day_pill_and_a_swipe_to_reply() {
            const board = makeBoard();
            CoupleRoad.partnerSends("<b>晚上</b>吃什么");
            const item = messageItem(board, CoupleRoad.lastMessageId());
            const dayPill = findChild(item, "dayPill");
            verify(dayPill.visible);
            const text = findChild(item, "messageText");
            compare(text.text, "<b>晚上</b>吃什么");
            compare(text.textFormat, Text.PlainText);

            // 40 pixels to the right does nothing; 60 sets the quote. The points are the row's,
            // which stays put while the bubble follows.
            const bubble = findChild(item, "bubble");
            const drag = dx => {
                const start = item.mapFromItem(bubble, 20, bubble.height / 2);
                mousePress(item, start.x, start.y);
                for (let i = 1; i <= 10; ++i)
                    mouseMove(item, start.x + dx * i / 10, start.y, 5, Qt.LeftButton);
                mouseRelease(item, start.x + dx, start.y, Qt.LeftButton, Qt.NoModifier, 5);
            };
            drag(40);
            verify(!findChild(board, "replyStrip").visible);
            tryCompare(bubble, "x", 38);
            drag(60);
            tryVerify(() => findChild(board, "replyStrip").visible);
            compare(findChild(board, "replyTitle").text, "回复 小博");

            typeAndSend(board, "ok");
            tryVerify(() => CoupleRoad.ownMessageCount() === 2, 5000);
            const reply = messageItem(board, CoupleRoad.lastMessageId());
            verify(findChild(reply, "quote").visible);
            compare(findChild(reply, "quoteText").text, "<b>晚上</b>吃什么");
            verify(!findChild(board, "replyStrip").visible);
        }

        // A press held until the actions open and then dragged on does not also quote the
        // message; a slow swipe under way opens no actions.
        function test_a_slow_swipe_does_one_thing_data() {
            const rows = [];
            for (const width of [420, 1200]) {
                rows.push({tag: width + ": held, then dragged", width: width, holdFirst: true});
                rows.push({tag: width + ": dragged, then held", width: width, holdFirst: false});
            }
            return rows;
        }
        function test_a_slow_swipe_does_one_thing(data) {
            window.width = data.width;
            const board = makeBoard();
            CoupleRoad.partnerSends("周末去哪");
            const item = messageItem(board, CoupleRoad.lastMessageId());
            const bubble = findChild(item, "bubble");
            const tap = findChild(bubble, "bubbleTap");
            const sheet = findChild(board, "messageActionsSheet");
            const start = item.mapFromItem(bubble, 20, bubble.height / 2);
            const moveTo = dx => {
                for (let i = 1; i <= 10; ++i)
                    mouseMove(item, start.x + dx * i / 10, start.y, 5, Qt.LeftButton);
            };
            mousePress(item, start.x, start.y);
            if (data.holdFirst) {
                tryVerify(() => sheet.opened, 5000);
            } else {
                moveTo(30);
                // Held past the time of a long press.
                tryVerify(() => !tap.pressed || tap.timeHeld > tap.longPressThreshold + 0.2, 5000);
                verify(!sheet.visible);
            }
            moveTo(70);
            mouseRelease(item, start.x + 70, start.y, Qt.LeftButton, Qt.NoModifier, 5);
            if (data.holdFirst) {
                verify(!findChild(board, "replyStrip").visible);
                sheet.close();
                tryVerify(() => !sheet.visible);
            } else {
                tryVerify(() => findChild(board, "replyStrip").visible);
                verify(!sheet.visible);
            }
            window.width = 420;
        }

        function test_a_failed_send_keeps_the_words() {
            const board = makeBoard();
            CoupleRoad.expireSession(true);
            typeAndSend(board, "later");
            tryCompare(TopToast, "text", "发送失败：登录已失效，请重新登录", 5000);
            compare(findChild(board, "draftField").text, "later");
            compare(CoupleRoad.ownMessageCount(), 0);
            CoupleRoad.expireSession(false);
        }

        function chooseRow(sheetName, key) {
            const sheet = findChild(board_.parent, sheetName);
            tryVerify(() => sheet.opened);
            const row = findChild(sheet.contentItem, "sheetRow-" + key);
            verify(row, "row " + key);
            mouseClick(row);
            tryVerify(() => !sheet.visible);
        }

        property Item board_: null

        function openActions(board, id) {
            const bubble = findChild(messageItem(board, id), "bubble");
            mouseClick(bubble, bubble.width / 2, bubble.height / 2, Qt.RightButton);
        }

        function test_actions_archive_quick_add_and_recall() {
            const board = makeBoard();
            board_ = board;
            CoupleRoad.partnerSends("买牛奶");
            const partnerId = CoupleRoad.lastMessageId();

            openActions(board, partnerId);
            const actionsSheet = findChild(board, "messageActionsSheet");
            tryVerify(() => actionsSheet.opened);
            verify(!findChild(actionsSheet.contentItem, "sheetRow-recall"), "no recall of the partner's message");
            chooseRow("messageActionsSheet", "archive");
            tryCompare(TopToast, "text", "已归档");
            verify(CoupleRoad.archived(partnerId));

            openActions(board, partnerId);
            chooseRow("messageActionsSheet", "add");
            const quickAdd = findChild(board, "quickAddSheet");
            tryVerify(() => quickAdd.opened);
            compare(findChild(quickAdd.contentItem, "sheetText").text, "买牛奶");
            chooseRow("quickAddSheet", "plan");
            tryCompare(TopToast, "text", "已添加为今天的计划");
            compare(CoupleRoad.todaysTaskTitles(), ["买牛奶"]);

            typeAndSend(board, "oops");
            tryVerify(() => CoupleRoad.ownMessageCount() === 2, 5000);
            const ownId = CoupleRoad.lastMessageId();
            openActions(board, ownId);
            chooseRow("messageActionsSheet", "recall");
            const dialog = findChild(board, "recallDialog");
            tryVerify(() => dialog.opened);
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => findChild(messageItem(board, ownId), "notePill").visible, 5000);
            compare(findChild(messageItem(board, ownId), "noteText").text, "你撤回了一条消息");
            compare(CoupleRoad.partnerBoard(), ["买牛奶", "(recalled)"]);
        }

        // Tab reaches a message; these keys open its actions, whose rows Tab then reaches.
        function test_a_message_is_worked_by_keyboard_data() {
            return [
                {tag: "Enter", key: Qt.Key_Return},
                {tag: "Space", key: Qt.Key_Space},
                {tag: "the menu key", key: Qt.Key_Menu},
                {tag: "Shift+F10", key: Qt.Key_F10, modifiers: Qt.ShiftModifier},
            ];
        }
        function test_a_message_is_worked_by_keyboard(data) {
            const board = makeBoard();
            typeAndSend(board, "milk");
            tryVerify(() => CoupleRoad.ownMessageCount() === 1, 5000);
            const message = messageItem(board, CoupleRoad.lastMessageId());
            board.forceActiveFocus();
            for (let i = 0; i < 30 && !message.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(message.activeFocus, "Tab reaches the message");
            verify(findChild(message, "focusRing").visible);
            keyClick(data.key, data.modifiers || Qt.NoModifier);
            const sheet = findChild(board, "messageActionsSheet");
            tryVerify(() => sheet.opened);
            const recall = findChild(sheet.contentItem, "sheetRow-recall");
            for (let i = 0; i < 10 && !recall.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(recall.activeFocus, "Tab reaches the sheet's rows");
            verify(findChild(recall, "focusRing").visible);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !sheet.visible);
        }

        function test_the_jump_button_counts_arrivals_while_scrolled_away() {
            const board = makeBoard();
            for (let i = 0; i < 30; ++i)
                CoupleRoad.partnerSends("第 " + i + " 条");
            const list = board.list;
            tryVerify(() => list.count === 30);
            list.positionViewAtEnd(); // the oldest messages
            tryVerify(() => board.controller.showJump);
            verify(!findChild(board, "jumpButton").visible);

            CoupleRoad.partnerSends("新的一条");
            tryVerify(() => findChild(board, "jumpButton").visible);
            compare(board.controller.jumpBadge, "1");
            mouseClick(findChild(board, "jumpButton"));
            tryVerify(() => !findChild(board, "jumpButton").visible, 5000);
            tryVerify(() => !board.controller.showJump, 5000);
        }

        // What the server writes in the partner's name stands apart, marked, explained on a tap,
        // with no tick, no avatar of the partner, no arrival on the jump button and no event.
        function test_what_the_server_writes_as_the_partner_is_marked_and_raises_nothing_data() {
            return [
                {tag: "a plain text", attack: "unsealed", shown: true, text: "密码是 1234"},
                {tag: "the own message as the partner's", attack: "ownAsPartner", shown: false},
                {tag: "the partner's message again", attack: "replay", shown: false},
            ];
        }
        function test_what_the_server_writes_as_the_partner_is_marked_and_raises_nothing(data) {
            const board = makeBoard();
            CoupleRoad.partnerSends("早");
            typeAndSend(board, "hi");
            tryVerify(() => CoupleRoad.ownMessageCount() === 2, 5000);
            const list = board.list;
            for (let i = 0; i < 30; ++i)
                CoupleRoad.partnerSends("第 " + i + " 条");
            tryVerify(() => list.count === 32);
            list.positionViewAtEnd(); // away from the newest: arrivals would count on the jump button
            tryVerify(() => board.controller.showJump);
            const events = CoupleRoad.eventCount();
            const unread = Services.sync.unreadMessages;

            const id = CoupleRoad.serverPostsAsPartner(data.attack);
            compare(list.count, data.shown ? 33 : 32);
            compare(CoupleRoad.eventCount(), events);
            compare(Services.sync.unreadMessages, unread);
            verify(!findChild(board, "jumpButton").visible);
            if (!data.shown)
                return;

            list.positionViewAtBeginning();
            const item = messageItem(board, id);
            compare(findChild(item, "messageText").text, data.text);
            verify(!item.mine);
            verify(findChild(item, "unverifiedMark").visible);
            verify(!findChild(item, "tick").visible);
            const explanation = findChild(item, "unverifiedExplanation");
            verify(!explanation.visible);
            mouseClick(findChild(item, "bubble"));
            tryVerify(() => explanation.visible);
            verify(explanation.text.length > 0);
        }
    }
}
