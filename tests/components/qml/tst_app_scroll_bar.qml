import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// A vertical list keeps its scroll bar and track in sight; a horizontal one gets the standard bar.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: listComponent
        ListView {
            width: 400
            height: 300
            model: 100
            delegate: Text { text: index; width: 60; height: 30 }
            ScrollBar.vertical: AppScrollBar { objectName: "vertical" }
            ScrollBar.horizontal: AppScrollBar { objectName: "horizontal" }
        }
    }

    TestCase {
        name: "AppScrollBar"
        when: windowShown

        function test_policy_by_orientation() {
            const list = createTemporaryObject(listComponent, root);
            const vertical = list.ScrollBar.vertical;
            const horizontal = list.ScrollBar.horizontal;
            compare(vertical.policy, ScrollBar.AlwaysOn);
            compare(horizontal.policy, ScrollBar.AsNeeded);
            verify(vertical.background.visible);
            verify(!horizontal.background.visible);
            const thumb = findChild(vertical, "scrollThumb");
            compare(thumb.width, 5);

            mousePress(vertical, vertical.width - 5, 10);
            compare(thumb.width, 8);  // thicker while dragged
            mouseRelease(vertical, vertical.width - 5, 10);
            compare(thumb.width, 5);
        }
    }
}
