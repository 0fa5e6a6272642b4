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
            // Whether the rows come one an event after the limit takes them, as in a view made in
            // the background, or with the limit.
            property bool oneAtATime: false
            property int made: 0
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
                        model: view.oneAtATime ? view.made : view.limit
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
                    made: view.oneAtATime ? view.made : view.limit
                    total: view.total
                    batch: 5
                    onMoreWanted: {
                        view.laidOutAtAsks.push(rows.height === view.limit * 20);
                        view.limit = Math.min(view.total, view.limit + batch);
                    }
                }
            }

            Timer {
                interval: 1
                repeat: true
                running: view.oneAtATime && view.made < view.limit
                onTriggered: ++view.made
            }
        }
    }

    TestCase {
        name: "RowsToCome"
        when: windowShown

        function test_a_list_takes_its_rows_a_laid_out_batch_at_a_time_data() {
            return [{tag: "rows made at once", oneAtATime: false},
                    {tag: "rows made one an event", oneAtATime: true}];
        }

        // A list that holds no row yet takes its first batch, and then a batch at a time, each
        // asked for once the rows before it are made and laid out, until the room is two screens
        // down.
        function test_a_list_takes_its_rows_a_laid_out_batch_at_a_time(data) {
            const view = createTemporaryObject(listComponent, window, {oneAtATime: data.oneAtATime});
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
