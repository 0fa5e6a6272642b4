import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import VeyraTest

// The couple page from signed out to paired and back: sign-up with the mailed code, pairing by
// the partner's bind code with the fingerprint prompt, the overview, a message on the board, and
// unbinding.
Item {
    id: window
    width: 480
    height: 820

    TransientLayer {}

    Component {
        id: pageComponent
        CouplePage {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "CouplePage"
        when: windowShown

        function init() {
            CoupleRoad.signOut();
            TopToast.hide();
        }

        // The server is the whole process's: the next test file needs it back.
        function cleanup() {
            CoupleRoad.setServerConfigured(true);
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, window);
            verify(page);
            waitForRendering(page);
            return page;
        }

        function typeInto(field, text) {
            mouseClick(field);
            for (const c of text)
                keyClick(c);
        }

        function viewNamed(page, name) {
            tryVerify(() => page.currentView && page.currentView.objectName === name, 10000, name + " but " + (page.currentView ? page.currentView.objectName : "none") + " " + page.controller.view + " " + Services.sync.coupleStatus);
            return page.currentView;
        }

        function signUp(page, email) {
            const view = viewNamed(page, "accountView");
            mouseClick(findChild(view, "accountMode1"));
            verify(findChild(view, "codeRow").visible);
            typeInto(findChild(view, "emailField"), email);
            const codeButton = findChild(view, "codeButton");
            compare(codeButton.text, "获取验证码");
            mouseClick(codeButton);
            tryCompare(codeButton, "text", "60 秒", 5000);
            verify(!codeButton.enabled);
            tryCompare(TopToast, "text", "验证码已发送，请查收邮箱");
            typeInto(findChild(view, "codeField"), CoupleRoad.mailedCode(email));
            typeInto(findChild(view, "passwordField"), "pw-123456");
            typeInto(findChild(view, "nicknameField"), "An");
            const submit = findChild(view, "submitButton");
            compare(submit.text, "注册并登录");
            verify(submit.enabled);
            mouseClick(submit);
            tryVerify(() => Services.sync.loggedIn, 10000, "signed in: " + view.form.serverError);
        }

        function test_a_short_password_is_refused_before_anything_is_sent() {
            const page = makePage();
            const view = viewNamed(page, "accountView");
            compare(findChild(page, "pageTitle").text, "情侣");
            verify(!findChild(view, "codeRow").visible, "sign-in has no code row");
            typeInto(findChild(view, "emailField"), "an@example.com");
            typeInto(findChild(view, "passwordField"), "12345");
            verify(!findChild(view, "submitButton").enabled);
            keyClick(Qt.Key_Return);
            compare(findChild(view, "passwordError").text, "密码至少 6 位");
            verify(findChild(view, "passwordError").visible);
            keyClick("6");
            verify(!findChild(view, "passwordError").visible, "typing takes the message away");
            verify(findChild(view, "submitButton").enabled);
            // The typed values stay when switching to sign-up and back.
            mouseClick(findChild(view, "accountMode1"));
            compare(findChild(view, "emailField").text, "an@example.com");
            compare(findChild(view, "submitButton").text, "注册并登录");
            mouseClick(findChild(view, "accountMode0"));
            compare(findChild(view, "passwordField").text, "123456");
        }

        function test_without_a_sync_server_the_sign_in_says_so_at_once_data() {
            return [{tag: "narrow", width: 420}, {tag: "wide", width: 1200}];
        }
        function test_without_a_sync_server_the_sign_in_says_so_at_once(data) {
            window.width = data.width;
            CoupleRoad.setServerConfigured(false);
            const page = makePage();
            const view = viewNamed(page, "accountView");
            const error = findChild(view, "serverError");
            verify(error.visible, "before anything is typed");
            compare(error.text, "尚未配置同步服务器");
            typeInto(findChild(view, "emailField"), "an@example.com");
            typeInto(findChild(view, "passwordField"), "pw-123456");
            verify(!findChild(view, "submitButton").enabled);
            mouseClick(findChild(view, "accountMode1"));
            verify(!findChild(view, "codeButton").enabled);
            window.width = 480;
        }

        // What the partner's device sends reads as the partner's: its milestone on the anniversary
        // card and its week carry no mark. Once the engine marks the partner's part as nothing
        // proves it, both carry "未验证".
        function test_the_partners_milestone_and_week_are_marked_only_while_nothing_proves_them() {
            CoupleRoad.pair();
            CoupleRoad.partnerShares("小博的生日");
            const overview = findChild(viewNamed(makePage(), "boundView"), "overviewTab");
            const week = findChild(overview, "partnerWeek");
            tryCompare(findChild(week, "weekCount"), "text", "0/1", 5000);
            const line = findChild(overview, "anniversaryLine");
            verify(findChild(line, "lineTitle").text.startsWith("小博的生日"));
            const marks = [findChild(line, "unverifiedBadge"), findChild(week, "unverifiedBadge")];
            for (const mark of marks)
                verify(!mark.visible, "a part the partner sealed is not marked");

            CoupleRoad.partnerPartUnproven();
            for (const mark of marks)
                tryVerify(() => mark.visible, 5000, "a part nothing proves is marked");
        }

        function test_sign_up_pair_write_and_unbind() {
            const page = makePage();
            signUp(page, "an-" + Date.now() + "@example.com");
            const unbound = viewNamed(page, "unboundView");
            tryCompare(TopToast, "text", "已登录", 5000);
            compare(findChild(unbound, "accountName").text, "An");
            // The own code comes without a tap.
            tryVerify(() => findChild(unbound, "ownCode").text !== "······", 10000);

            const code = CoupleRoad.partnerWaitsWithCode("bo-" + Date.now() + "@example.com", "<b>阿博</b>");
            compare(code.length, 6);
            typeInto(findChild(unbound, "joinField"), code.toLowerCase());
            mouseClick(findChild(unbound, "joinButton"));
            const bound = viewNamed(page, "boundView");

            // The fingerprint guide opens once the partner's key is in, with the value both
            // devices show, the one the overview's line shows too.
            const verification = CoupleRoad.partnerVerification();
            const guide = findChild(page, "fingerprintGuide");
            // The page's delays run on the test's clock: the frame after the build.
            tryVerify(() => {
                TestTimers.advance(0);
                return guide.opened;
            }, 10000);
            tryCompare(findChild(guide.contentItem, "guideFingerprint"), "text", verification);
            mouseClick(findChild(guide.contentItem, "guideConfirm"));
            tryVerify(() => Services.sync.pairFpConfirmed, 5000);

            const overview = findChild(bound, "overviewTab");
            compare(findChild(overview, "fingerprintText").text, "安全码 " + verification);
            tryCompare(findChild(overview, "partnerTitle"), "text", "和 <b>阿博</b> 在一起", 10000);
            compare(findChild(overview, "partnerTitle").textFormat, Text.PlainText);
            compare(findChild(findChild(overview, "partnerWeek"), "weekCount").text, "0/0");

            // On the board, a message reaches the partner. The sign-in's toast lies over the tabs
            // below the page's bar until its time is up.
            TestTimers.advance(3400);
            TestTimers.advance(TopToast.exitMs);
            tryCompare(TopToast, "shown", false);
            mouseClick(findChild(bound, "boundTab1"));
            let board = null;
            // The tab fades in; the field takes clicks and keys once it is shown.
            tryVerify(() => (board = findChild(bound, "messageBoard")) !== null && board.visible, 5000);
            waitForRendering(board);
            typeInto(findChild(board, "draftField"), "hello");
            keyClick(Qt.Key_Return);
            tryVerify(() => CoupleRoad.partnerBoard().indexOf("hello") >= 0, 10000);

            // Unbinding asks first; a cancel changes nothing.
            mouseClick(findChild(bound, "boundTab0"));
            const unbind = findChild(overview, "unbindButton");
            tryVerify(() => unbind.visible && overview.opacity === 1, 5000);
            overview.contentY = Math.max(0, overview.contentHeight - overview.height);
            waitForRendering(overview);
            mouseClick(unbind);
            const dialog = findChild(page, "unbindDialog");
            tryVerify(() => dialog.opened, 5000);
            dialog.done(false);
            tryVerify(() => !dialog.visible, 5000);
            compare(Services.sync.coupleStatus, "bound");
            mouseClick(unbind);
            tryVerify(() => dialog.opened, 5000);
            dialog.done(true);
            viewNamed(page, "unboundView");
        }
    }
}
