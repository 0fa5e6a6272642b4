import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Lists
import Veyra.Shell
import VeyraTest
import "../../support/screens.js" as Screens

// The tips of the lists tab's icon buttons and of the window's caption, in a window laid out as
// the root view lays it out: the caption the application draws itself, the page below it. Each
// tip stands in the content, off the caption, and covers no text; the pictures show the tip.
Item {
    id: root
    width: 1200
    height: 800

    WindowsTitleBar {
        id: caption
        width: root.width
    }

    SwipeRowScope {
        id: frame
        anchors.top: caption.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Rectangle {
            anchors.fill: parent
            color: Theme.pageBackground
        }
    }

    TransientLayer { topInset: caption.height }

    Component {
        id: pageComponent
        ListsPage {
            anchors.fill: parent
            windowWidth: frame.width
        }
    }

    TestCase {
        name: "ListsToolTipsScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function test_tips_data() {
            const rows = [];
            for (const size of [{name: "wide", width: 1200}, {name: "narrow", width: 420}]) {
                for (const control of [
                    {name: "openTrash", tip: "回收站（1）"},
                    {name: "editList", tip: "编辑清单", inList: true},
                    {name: "deleteList", tip: "删除清单", inList: true},
                    {name: "minimizeButton", tip: "最小化", inCaption: true},
                    {name: "maximizeButton", tip: "最大化", inCaption: true},
                    {name: "closeButton", tip: "关闭", inCaption: true},
                ])
                    rows.push(Object.assign({tag: size.name + "-" + control.name, width: size.width}, control));
            }
            return rows;
        }
        function test_tips(data) {
            TestLists.clear();
            const books = TestLists.addList("想读的书", "3E6B4F");
            TestLists.addItem(books, "《活着》");
            TestLists.deleteItem(books, TestLists.addItem(books, "《围城》"));
            root.width = data.width;
            tryCompare(root.Window.window, "width", data.width);
            const page = createTemporaryObject(pageComponent, frame);
            tryVerify(() => !findChild(page, "narrowStack").busy && !findChild(page, "wideStack").busy);
            if (data.inList) {
                page.controller.selectedListId = books;
                tryVerify(() => page.detail !== null && page.detail.listId === books);
                tryVerify(() => !findChild(page, "narrowStack").busy && !findChild(page, "wideStack").busy);
            }
            const control = findChild(data.name.endsWith("Button") ? caption : page, data.name);
            verify(control, data.name);
            if (control.hoverEnabled !== undefined)
                control.hoverEnabled = true;
            waitForRendering(frame);
            mouseMove(control, control.width / 2, control.height / 2);
            const tip = control.ToolTip.toolTip;
            tryVerify(() => tip.opened && tip.opacity === 1 && tip.text === control.ToolTip.text, 5000, "the tip shows");
            compare(tip.text, data.tip);

            const box = tip.background.mapToItem(null, 0, 0, tip.background.width, tip.background.height);
            verify(box.x >= 0 && box.x + box.width <= root.width && box.y + box.height <= root.height,
                   "the tip stays in the window: " + JSON.stringify(box));
            // The page's tips stand in the page, the caption's in the caption or in the page.
            const inCaption = box.y + box.height <= caption.height;
            verify(box.y >= caption.height || (data.inCaption && inCaption),
                   "the tip stays off the caption: " + JSON.stringify(box));
            Screens.shoot(this, LayoutCheck, root, folder, "list-tip-" + data.tag);
            const covered = Screens.textsUnder(root.Window.window.contentItem, box, [tip.contentItem, control]);
            verify(covered.length === 0, "the tip covers " + covered.join(", "));
            mouseMove(root, root.width / 2, root.height - 1);
            tryVerify(() => !tip.visible);
        }
    }
}
