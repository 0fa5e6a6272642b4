import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Lists
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the lists tab for people to judge, narrow and wide, light and dark: the page with
// eight lists (shared ones and the partner's among them), a list's detail, an item's note with
// pictures, its attachments, quick add, the trash and the template library. Run by
// scripts/screens, which names the folder in VEYRA_SCREENS_DIR; the pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800

    TransientLayer {}

    SwipeRowScope {
        id: frame
        width: 400
        height: 800

        Rectangle {
            anchors.fill: parent
            color: Theme.pageBackground
        }
    }

    Component {
        id: pageComponent
        ListsPage {
            anchors.fill: parent
            windowWidth: frame.width
        }
    }

    TestCase {
        name: "ListsScreens"
        when: windowShown

        readonly property string folder: screensFolder
        property string books

        // Eight lists of the user's own, some shared, one with a noted and dated item, a trash
        // with two entries, and two of the partner's shared lists.
        function seed() {
            TestLists.clear();
            const unfiled = TestLists.ensureUnfiled();
            TestLists.addItem(unfiled, "给阳台的花换盆");
            TestLists.addItem(unfiled, "问问物业停车位的事");
            books = TestLists.addList("想读的书", "3E6B4F");
            const films = TestLists.addList("观影记录", "C9A227");
            const trip = TestLists.addList("旅行愿望", "4F6E78");
            const shop = TestLists.addList("购物清单", "8A5A2E");
            const home = TestLists.addList("家里要修的东西", "7A5C40");
            const gifts = TestLists.addList("礼物灵感", "B0623C");
            const study = TestLists.addList("学做菜", "3E6B4F");
            for (const title of ["《百年孤独》", "《活着》", "《人类简史》", "《小王子》", "《围城》"])
                TestLists.addItem(books, title);
            const done = TestLists.addItem(books, "《平凡的世界》");
            TestLists.setItemDone(books, done, true);
            const noted = TestLists.addItem(books, "《三体》全三册，先从第一部开始，读完写一段读后感");
            TestLists.setItemDate(books, noted, Qt.formatDate(new Date(), "yyyy-MM-dd"));
            for (const title of ["《千与千寻》", "《海上钢琴师》"])
                TestLists.addItem(films, title);
            TestLists.addItem(trip, "去一次敦煌看莫高窟");
            TestLists.addItem(trip, "冬天去哈尔滨看冰雕");
            for (const title of ["洗衣液", "牙膏", "猫粮 2 袋"])
                TestLists.addItem(shop, title);
            TestLists.addItem(home, "卫生间的水龙头滴水");
            TestLists.addItem(gifts, "给爸爸的生日礼物：一副好的老花镜");
            const cooked = TestLists.addItem(study, "番茄炒蛋");
            TestLists.setItemDone(study, cooked, true);
            TestLists.addItem(study, "红烧排骨");
            TestLists.setShareMode(books, true, false);
            TestLists.setShareMode(shop, true, true);
            const gone = TestLists.addItem(shop, "过期的优惠券");
            TestLists.deleteItem(shop, gone);
            const old = TestLists.addItem(trip, "周末去爬香山");
            TestLists.deleteItem(trip, old);
            TestLists.pair("小雨", [
                {id: "p-week", name: "周末一起做", coEdit: true, items: ["看一场电影", "去新开的面馆", "整理衣柜"],
                 done: ["整理衣柜"]},
                {id: "p-wish", name: "想一起去的地方", coEdit: false, items: ["大理", "青岛"]},
            ]);
            return noted;
        }

        function shoot(tag) {
            Screens.shoot(this, LayoutCheck, frame, folder, tag)
        }

        function settle(page) {
            tryVerify(() => !findChild(page, "narrowStack").busy && !findChild(page, "wideStack").busy);
        }

        // Opens the sheet in `file` over the frame, so it takes the frame's size class.
        function openSheet(file, properties) {
            const sheet = Sheets.openPopup(frame, "qrc:/Veyra/Lists/" + file, Object.assign({parent: frame}, properties));
            verify(sheet);
            tryVerify(() => sheet.opened);
            return sheet;
        }
        function closeSheet(sheet) {
            sheet.close();
            tryVerify(() => !sheet.visible);
        }

        function test_screens_data() {
            return [
                {tag: "narrow-light", width: 400, dark: false},
                {tag: "narrow-dark", width: 400, dark: true},
                {tag: "wide-light", width: 1280, dark: false},
                {tag: "wide-dark", width: 1280, dark: true},
            ];
        }
        function test_screens(data) {
            const noted = seed();
            frame.width = data.width;
            Theme.systemDark = data.dark;
            const page = createTemporaryObject(pageComponent, frame);
            settle(page);

            // The note with two pictures, written through its sheet.
            let sheet = openSheet("ItemNoteSheet.qml", {listId: books, itemId: noted});
            sheet.draft.text = "图书馆有第一部，第二、三部要等预约";
            TestPicker.handIn([TestLists.makePicture("cover.png"), TestLists.makePicture("page.png")]);
            sheet.draft.addImages();
            tryCompare(sheet.draft.pendingImages, "length", 2);
            shoot("list-note-" + data.tag);
            sheet.done(true);
            tryVerify(() => !sheet.visible);

            sheet = openSheet("ItemAttachmentSheet.qml", {listId: books, itemId: noted});
            TestPicker.handIn([TestLists.makePicture("书单.png")]);
            mouseClick(findChild(sheet.contentItem, "addImages"));
            tryVerify(() => findChild(sheet.contentItem, "attachment0") !== null);
            shoot("list-attachments-" + data.tag);
            closeSheet(sheet);

            shoot("lists-" + data.tag);
            // The end of all lists: the partner's shared lists.
            const all = page.allLists;
            all.contentY = Math.max(0, all.contentHeight - all.height);
            shoot("lists-partner-" + data.tag);
            all.contentY = 0;
            page.controller.selectedListId = books;
            page.controller.showDone = true;
            tryVerify(() => page.detail !== null && page.detail.listId === books);
            settle(page);
            shoot("list-detail-" + data.tag);

            sheet = openSheet("QuickAddSheet.qml", {initialListId: books});
            shoot("list-quick-add-" + data.tag);
            closeSheet(sheet);
            sheet = openSheet("ListTrashSheet.qml", {});
            shoot("list-trash-" + data.tag);
            closeSheet(sheet);
            sheet = openSheet("TemplateLibrarySheet.qml", {});
            shoot("list-templates-" + data.tag);
            closeSheet(sheet);
            page.controller.selectedListId = "";
        }
    }
}
