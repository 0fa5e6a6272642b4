import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Lists
import VeyraTest

// What the list screens' tests share: a fresh store with the list "买菜", the lists page showing
// one list, its rows as shown, swipes, the pill and the sheets a test opened.
TestCase {
    // Set by the test file: the component of a ListsPage and the scope it lives in.
    property Component panelComponent
    property Item scope

    when: windowShown

    property string shop
    // The sheets a test opened: they live in the window's overlay, not in the test's objects.
    property var sheets: []

    function init() {
        TestLists.clear();
        TopToast.hide();
        shop = TestLists.addList("买菜", "C9A227");
    }

    // The page with the list open and its done part shown; all lists for an empty id.
    function makePanel(listId) {
        const panel = createTemporaryObject(panelComponent, scope);
        verify(panel);
        panel.controller.selectedListId = listId;
        panel.controller.showDone = true;
        tryVerify(() => listId === "" ? panel.detail === null : panel.detail !== null && panel.detail.listId === listId);
        tryVerify(() => !findChild(panel, "narrowStack").busy);
        waitForRendering(panel);
        return panel;
    }

    // The row the shown list detail holds now, undone or done; rows it dropped may linger until
    // they are deleted.
    function rowOf(panel, id) {
        const shown = () => {
            const detail = panel.detail;
            if (!detail)
                return null;
            for (const rows of [detail.undoneRows, detail.doneRows]) {
                for (let i = 0; i < rows.count; ++i) {
                    const row = rows.itemAt(i);
                    if (row && row.itemId === id)
                        return row;
                }
            }
            return null;
        };
        let row = null;
        tryVerify(() => (row = shown()) !== null, 5000, "row of " + id);
        // A rebuilt row takes its place once the column is laid out again.
        waitForItemPolished(row.parent);
        row.burnDuration = 10;
        return row;
    }

    function itemOf(listId, id) {
        return TestLists.items(listId).find(item => item.id === id);
    }

    // A sideways drag across the row, from its middle part, released there once it settles.
    function swipe(row, dx) {
        const y = row.height / 2;
        const x0 = dx > 0 ? 80 : row.width - 40;
        mousePress(row, x0, y);
        for (let i = 1; i <= 10; ++i)
            mouseMove(row, x0 + dx * i / 10, y, 5, Qt.LeftButton);
        mouseRelease(row, x0 + dx, y, Qt.LeftButton, Qt.NoModifier, 5);
        tryCompare(findChild(row, "swipeSurface"), "x", row.swipePane.offset);
    }

    // Chooses the action and waits until the pill has gone: the pill is modal, so until its fade
    // ends (or its row's card goes with it) it takes the next press wherever it lands.
    function choosePill(label) {
        let actions = null;
        tryVerify(() => (actions = findChild(Overlay.overlay, "pillActions")) && actions.visible && actions.width > 0);
        waitForRendering(actions);
        for (let i = 0; i < actions.children.length; ++i) {
            const cell = actions.children[i];
            if (cell.modelData && cell.modelData.label === label) {
                mouseClick(cell);
                tryVerify(() => !actions || !actions.visible, 5000, "the pill has gone");
                return;
            }
        }
        fail("no pill action " + label);
    }

    function cleanup() {
        for (const sheet of sheets) {
            if (sheet && sheet.visible)
                sheet.close();
        }
        tryVerify(() => sheets.every(sheet => !sheet || !sheet.visible));
        sheets = [];
    }

    // A sheet grows and moves with its content: click once the item stands still.
    function clickWhenStill(item) {
        let last = null;
        tryVerify(() => {
            const at = item.mapToItem(null, 0, 0);
            const still = last !== null && at.x === last.x && at.y === last.y;
            last = at;
            return still;
        });
        mouseClick(item);
    }

    function opened(sheet) {
        verify(sheet);
        sheets.push(sheet);
        tryVerify(() => sheet.opened);
        return sheet;
    }

}
