import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// A screen's content is centred and capped in width; in a scrolling column it keeps its own height.
Item {
    id: root
    width: 1400
    height: 600

    Component {
        id: boundedComponent
        ResponsiveContent {
            anchors.fill: parent
            Rectangle { objectName: "child"; implicitHeight: 100 }
        }
    }

    Component {
        id: columnComponent
        Column {
            width: 700
            ResponsiveContent {
                width: parent.width
                Rectangle { objectName: "child"; implicitHeight: 140 }
            }
        }
    }

    Item { id: area; height: 600 }

    TestCase {
        name: "ResponsiveContent"
        when: windowShown

        function test_width_is_capped_and_centred_data() {
            return [
                {tag: "700", width: 700, maxWidth: 820, childWidth: 700},
                {tag: "1400", width: 1400, maxWidth: 820, childWidth: 820},
                {tag: "1400 couple page", width: 1400, maxWidth: 900, childWidth: 900},
            ];
        }
        function test_width_is_capped_and_centred(data) {
            area.width = data.width;
            const content = createTemporaryObject(boundedComponent, area, {maxWidth: data.maxWidth});
            const child = findChild(content, "child");
            compare(child.width, data.childWidth);
            compare(child.height, 600);
            compare(child.mapToItem(area, 0, 0).x, (data.width - data.childWidth) / 2);
        }

        function test_an_unbounded_area_keeps_the_childs_height() {
            const column = createTemporaryObject(columnComponent, root);
            const child = findChild(column, "child");
            compare(child.height, 140);
            compare(child.width, 700);
        }
    }
}
