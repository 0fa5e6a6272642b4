import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// The licences page: the own licence, the groups in the table's order, a component's licence text
// opened from its row (from the system's copyright file, as plain text), the page scrolled to its
// end, and Esc back.
Item {
    id: window
    width: 480
    height: 800

    TestCase {
        name: "LicensesPage"
        when: windowShown

        function openPage() {
            const page = Sheets.openPopup(window, "qrc:/Veyra/Profile/LicensesPage.qml", {});
            verify(page);
            tryVerify(() => page.opened);
            return page;
        }

        function test_groups_texts_scrolling_and_back() {
            const page = openPage();
            verify(findChild(page.contentItem, "ownLicenseText").text.indexOf("GPL-3.0") >= 0);
            const expected = ["Apache-2.0", "BSD", "LGPL-3.0", "MIT", "OFL-1.1", "Public Domain", "Zlib"];
            let previousY = -1;
            for (const license of expected) {
                const group = findChild(page.contentItem, "licenseGroup-" + license);
                verify(group, license);
                verify(group.y > previousY, license + " in table order");
                previousY = group.y;
            }

            const row = findChild(page.contentItem, "licenseRow-QCoro");
            const flickable = findChild(page.contentItem, "licensesScroller");
            const texts = findChild(row.parent, "licenseText");
            verify(!texts.visible);
            const closedHeight = flickable.contentHeight;
            Screens.reveal(this, row);
            mouseClick(row);
            verify(texts.visible);
            compare(texts.textFormat, Text.PlainText);
            verify(texts.text.indexOf("/usr/share/doc/libqcoro6core0/copyright") === 0, texts.text.substring(0, 80));
            tryVerify(() => flickable.contentHeight > closedHeight);
            Screens.reveal(this, row);
            mouseClick(row);
            verify(!texts.visible);

            // The page reaches its closing line with the wheel.
            const closing = findChild(page.contentItem, "licensesClosing");
            for (let i = 0; i < 40 && flickable.contentY + flickable.height < flickable.contentHeight - 1; ++i)
                mouseWheel(flickable, flickable.width / 2, flickable.height / 2, 0, -240);
            tryVerify(() => flickable.contentY + flickable.height >= flickable.contentHeight - 1);
            verify(closing.mapToItem(flickable, 0, 0).y < flickable.height);

            keyClick(Qt.Key_Escape);
            tryVerify(() => !page.visible);
        }
    }
}
