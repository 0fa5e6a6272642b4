import QtQuick
import QtTest
import Veyra.Components

Item {
    id: window
    width: 400
    height: 300

    Component {
        id: listComponent

        Flickable {
            id: view

            property int limit: 0
            property int total: 100
            // At each ask: whether the list had laid out every row it held by then.
            property var laidOutAtAsks: []

            anchors.fill: parent
            contentHeight: column.height

            Column {
                id: column
                width: view.width

                // The room lies below something, as it does on every page.
                Item {
                    width: parent.width
                    height: 40
                }
                Column {
                    id: rows
                    width: parent.width
                    Repeater {
                        model: view.limit
                        delegate: Rectangle {
                            width: rows.width
                            height: 20
                        }
                    }
                }
                RowsToCome {
                    objectName: "room"
                    width: parent.width
                    view: view
                    list: rows
                    taken: view.limit
                    total: view.total
                    batch: 5
                    onMoreWanted: {
                        view.laidOutAtAsks.push(rows.height === view.limit * 20);
                        view.limit = Math.min(view.total, view.limit + batch);
                    }
                }
            }
        }
    }

    TestCase {
        name: "RowsToCome"
        when: windowShown

        // A list that holds no row yet takes its first batch, and then a batch at a time, each
        // asked for once the rows before it are laid out, until the room is two screens down.
        function test_a_list_takes_its_rows_a_laid_out_batch_at_a_time() {
            const view = createTemporaryObject(listComponent, window);
            verify(view);
            // Two screens of 300 are 30 rows of 20.
            tryVerify(() => view.limit >= 30, 5000, "rows two screens down");
            waitForRendering(view);
            verify(view.limit < view.total, view.limit + " rows");
            verify(view.laidOutAtAsks.every(laidOut => laidOut), JSON.stringify(view.laidOutAtAsks));

            // Scrolled to the end, it takes the rest.
            tryVerify(() => {
                view.contentY = Math.max(0, view.contentHeight - view.height);
                return view.limit === view.total;
            }, 5000, "every row taken");
            compare(findChild(view, "room").visible, false);
        }
    }
}
