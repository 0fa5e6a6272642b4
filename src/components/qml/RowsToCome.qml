import QtQuick

// The room that the rows a long list has not taken yet will take, below the rows it holds. As it
// comes within a screen of the visible part of `view`, it asks for more, a batch at a time, each
// row then made once near the screen itself. It asks again only once the list has made and laid
// out the rows it took, so each batch is made in an event of its own, between frames. It shrinks
// only as the list's own layout takes the rows, at the rows' mean height, so the content never
// shrinks for a moment as rows come in, which would pull a resting view back.
Item {
    id: room

    // The Flickable that scrolls the list.
    required property Flickable view
    // The list the rows come into, and its spacing.
    required property Item list
    property real spacing: 0
    // The rows the list holds, and all of them, held or not.
    required property int taken
    required property int total
    // The rows of those it holds that are made: a list made in the background makes them one at
    // a time, and its height follows only once the last is in.
    property int made: taken
    // The rows a list takes first and takes more by at each ask.
    property int batch: 30

    signal moreWanted()

    readonly property int waiting: total - taken
    // The rows the list held when it was last laid out.
    property int _laidOut: 0
    // At 0 it is not laid out yet, and near nothing. The layout changes the content's height
    // whenever the room moves: mapToItem alone would follow nothing.
    readonly property bool _near: {
        view.contentHeight;
        return waiting > 0 && y > 0 && mapToItem(view.contentItem, 0, 0).y - view.contentY < 2 * view.height;
    }

    function _askIfNear() {
        if (_near && _laidOut === taken)
            moreWanted();
    }

    // Also before the list has laid out any row, with a pixel of height: layouts and positioners
    // place nothing invisible, positioners nothing without height, and a room never placed would
    // never come near.
    visible: waiting > 0
    implicitHeight: _laidOut > 0 ? Math.max(0, (total - _laidOut) * (list.height + spacing) / _laidOut - spacing) : 1
    height: implicitHeight
    // Later, once the rows taken are laid out: they may still fall short of the screen's end.
    on_NearChanged: later.call(_askIfNear)
    onWaitingChanged: later.call(_askIfNear)
    on_LaidOutChanged: later.call(_askIfNear)

    Later {
        id: later
    }

    Connections {
        target: room.list
        function onHeightChanged() {
            if (room.made === room.taken)
                room._laidOut = room.taken;
        }
    }
}
