import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Lists
import VeyraTest

// An item's note written with a picture, saved and shown on the row.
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
        id: panelTemplate
        ListsPage {
            width: window.width
            height: window.height
        }
    }

    ListsTestCase {
        name: "ItemNote"
        panelComponent: panelTemplate
        scope: rowScope

        function test_a_note_with_a_picture() {
            const id = TestLists.addItem(shop, "蛋糕");
            const panel = makePanel(shop);
            const sheet = opened(rowOf(panel, id).showNoteSheet());
            compare(findChild(sheet.contentItem, "noteHeading").text, "备注 · 蛋糕");
            const field = findChild(sheet.contentItem, "noteField");
            tryVerify(() => field.activeFocus);
            keyClick(Qt.Key_A);
            field.insert(field.length, "  要巧克力的 ");

            TestPicker.handIn([TestLists.makePicture("cake.png")]);
            mouseClick(findChild(sheet.contentItem, "addNoteImages"));
            let thumb = null;
            tryVerify(() => (thumb = findChild(sheet.contentItem, "pendingImage0")) !== null);
            tryVerify(() => thumb.shown, 5000, "the picture is drawn");
            compare(TestLists.attachmentFiles().length, 1);
            verify(itemOf(shop, id).attached === undefined || itemOf(shop, id).attached.length === 0);

            mouseClick(findChild(sheet.contentItem, "noteSave"));
            tryVerify(() => !sheet.visible);
            const stored = itemOf(shop, id);
            compare(stored.note, "a  要巧克力的");
            compare(stored.attached, TestLists.attachmentFiles());
            const row = rowOf(panel, id);
            tryCompare(findChild(row, "itemNote"), "text", "a  要巧克力的");
            verify(findChild(row, "itemAttachmentMark").visible);
        }

    }
}
