import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import VeyraTest

// The unbound view of a signed-in person: the own code as it arrives, copying it, the join
// field's filter, and the error row with its retry.
Item {
    id: window
    width: 420
    height: 760

    TransientLayer {}

    UnboundViewController {
        id: viewController
        sync: Services.sync
    }

    Component {
        id: viewComponent
        UnboundView {
            anchors.fill: parent
            controller: viewController
        }
    }

    TestCase {
        name: "UnboundView"
        when: windowShown

        function init() {
            CoupleRoad.signInUnpaired("<i>小安</i>");
            viewController.joinCode = "";
            TopToast.hide();
        }

        function test_the_code_arrives_and_copies() {
            const view = createTemporaryObject(viewComponent, window);
            waitForRendering(view);
            compare(findChild(view, "accountName").text, "<i>小安</i>");
            const code = findChild(view, "ownCode");
            compare(code.text, "······");
            mouseClick(findChild(view, "copyCode"));
            compare(TopToast.shown, false, "nothing to copy yet");

            viewController.ensureCode(true);
            tryVerify(() => viewController.codeReady, 5000);
            compare(code.text.length, 6);
            tryCompare(code, "opacity", 1);
            mouseClick(findChild(view, "copyCode"));
            tryCompare(TopToast, "text", "已复制");
        }

        function test_the_join_field_keeps_letters_and_digits() {
            const view = createTemporaryObject(viewComponent, window);
            waitForRendering(view);
            const field = findChild(view, "joinField");
            mouseClick(field);
            for (const c of "ab-12 c")
                keyClick(c);
            compare(field.text, "ab12c");
            keyClick("d");
            keyClick("e");
            compare(field.text, "ab12cd", "a seventh character is refused");
            compare(viewController.joinCode, "ab12cd");

            keyClick(Qt.Key_Return);
            tryVerify(() => !viewController.joining, 5000);
            tryCompare(TopToast, "text", "绑定码无效或已过期", 5000);
            const errorRow = findChild(view, "errorRow");
            verify(errorRow.visible);
            compare(findChild(view, "errorText").text, "绑定码可能已过期，请查看最新绑定码");
            mouseClick(findChild(view, "retryButton"));
            tryVerify(() => !errorRow.visible, 5000);
            tryVerify(() => viewController.codeReady, 5000);
        }
    }
}
