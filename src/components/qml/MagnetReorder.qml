import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// The reorderable list: a long press (or a right click) on a row opens the pill of its actions,
// and moving on from the long press lifts the row and drags it to a new place. The list owns no
// data: a finished move is reported by reorder(from, to), where `to` is the row's index in the
// new order; the screen moves its data and the list follows its model.
// The gestures are caught beneath the rows, so the rows' own buttons and taps keep working.
Item {
    id: root

    property alias model: repeater.model
    property Component delegate
    property alias spacing: column.spacing
    // Index → list of {icon, label, onTap, color}; a row without actions can be neither opened
    // nor dragged.
    property var actionsFor: function (index) { return []; }
    // The rows from this index on keep their places: a drag moves among the rows before it.
    property int movableCount: count
    property int longPressInterval: Qt.styleHints.mousePressAndHoldInterval // qmllint disable type
    property int settleDuration: 150
    property int bounceDuration: 420
    // The surface the lifted row lies on while it is dragged: the colour of the card that holds
    // the list, and its corners.
    property color liftedColor: Theme.cardColor
    property real liftedRadius: 12

    readonly property alias count: repeater.count
    // The rows made so far: inside a view made in the background the rows come one at a time,
    // after the count already holds them all.
    readonly property int made: _made
    readonly property int pillIndex: _pill && _pill.visible ? _pillIndex : -1
    // The pill, made the first time a row asks for it: most lists never open one.
    readonly property var _pill: pillHolder.popup
    property int _pillIndex: -1
    property int _made: 0
    property int _bounceIndex: -1
    property real _bounceProgress: 1
    property real _liftedOffset: 0
    property int _settleFrom: -1
    property int _settleTo: -1
    property int _dragSerial: 0
    property point _pressOrigin

    signal reorder(int from, int to)

    function itemAt(index) { return repeater.itemAt(index); }

    function _indexAt(y) {
        for (let i = 0; i < repeater.count; ++i) {
            const tile = repeater.itemAt(i);
            if (tile && y >= tile.y && y < tile.y + tile.height + column.spacing)
                return i;
        }
        return -1;
    }

    // The pill of a row asked for by the keyboard (the menu key, Shift+F10): over the row's middle.
    function showPillOf(index) {
        const tile = repeater.itemAt(index);
        if (tile)
            _showPill(index, tile.mapToItem(root, tile.width / 2, tile.height / 2));
    }

    function _showPill(index, point) {
        _closePill();
        const actions = index >= 0 ? root.actionsFor(index) : []; // qmllint disable type
        if (!actions || actions.length === 0)
            return;
        _pillIndex = index;
        // Placed beside the row it acts on.
        const tile = repeater.itemAt(index);
        pillHolder.make().show(tile || root, tile ? root.mapToItem(tile, point.x, point.y) : point, actions);
    }

    function _closePill() {
        if (_pill)
            _pill.close();
    }

    function _pillOpened() { return _pill !== null && _pill.opened; }

    function _beginDrag(index, pointerY) {
        const tops = [], heights = [];
        for (let i = 0; i < Math.min(root.movableCount, repeater.count); ++i) {
            const tile = repeater.itemAt(i);
            if (!tile)
                return;
            tops.push(tile.y);
            heights.push(tile.height);
        }
        bounce.stop();
        _bounceIndex = -1;
        if (!drag.begin(index, tops, heights, pointerY))
            return;
        ++_dragSerial;
        _liftedOffset = 0;
        lifted.scheduleUpdate();
    }

    // Follows the pointer; the rows between the lifted row's slot and its target get their shift
    // when they first have to stand aside, so rows a drag never reaches make none.
    function _follow(pointerY) {
        if (drag.move(pointerY)) {
            const from = drag.dragIndex, to = drag.targetIndex;
            for (let i = Math.min(from, to); i <= Math.max(from, to); ++i) {
                if (i !== from)
                    _shiftOf(repeater.itemAt(i)).row = i;
            }
        }
        _liftedOffset = drag.dragOffset;
    }

    // The shift of a row, made at its first drag and kept, so it can glide back after the drop.
    function _shiftOf(tile) {
        for (let i = 0; i < tile.transform.length; ++i) {
            if (tile.transform[i].objectName === "rowShift") {
                tile.transform[i].serial = _dragSerial;
                return tile.transform[i];
            }
        }
        const made = shift.createObject(tile, {serial: _dragSerial});
        _setTransform(tile, made, true);
        return made;
    }

    function _setTransform(tile, transform, on) {
        const transforms = [];
        for (let i = 0; i < tile.transform.length; ++i) {
            if (tile.transform[i] !== transform)
                transforms.push(tile.transform[i]);
        }
        if (on)
            transforms.push(transform);
        tile.transform = transforms;
    }

    function _drop() {
        const from = drag.dragIndex;
        const to = drag.dropIndex();
        if (to === from) {
            _resetDragState();
            return;
        }
        _settleFrom = from;
        _settleTo = to;
        settle.to = drag.restingOffset(to);
        settle.restart();
    }

    function _commitDrop() {
        const from = _settleFrom, to = _settleTo;
        _clearDragFields();
        _bounceIndex = to;
        bounce.restart();
        root.reorder(from, to);
    }

    function _clearDragFields() {
        settle.stop();
        bounce.stop();
        _settleFrom = _settleTo = -1;
        _bounceIndex = -1;
        _pillIndex = -1;
        _closePill();
        _liftedOffset = 0;
        drag.reset();
    }

    function _resetDragState() { _clearDragFields(); }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ReorderDrag {
        id: drag
        spacing: column.spacing
    }

    MouseArea {
        id: gestures

        property int pressedIndex: -1

        objectName: "reorderGestures"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: root.longPressInterval

        onPressed: mouse => {
            pressedIndex = root._indexAt(mouse.y);
            root._pressOrigin = Qt.point(mouse.x, mouse.y);
        }
        onPressAndHold: mouse => {
            if (mouse.button === Qt.LeftButton && !drag.active)
                root._showPill(pressedIndex, Qt.point(mouse.x, mouse.y));
        }
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                root._showPill(root._indexAt(mouse.y), Qt.point(mouse.x, mouse.y));
        }
        onPositionChanged: mouse => {
            if (drag.active) {
                if (drag.dragIndex === pressedIndex && root._settleFrom < 0)
                    root._follow(mouse.y);
                return;
            }
            if (root.pillIndex !== pressedIndex || pressedIndex < 0)
                return;
            const distance = Math.hypot(mouse.x - root._pressOrigin.x, mouse.y - root._pressOrigin.y);
            if (!(distance < 18)) {
                root._closePill();
                root._pillIndex = -1;
                // Measured from the press, so the lifted row stays under the pointer.
                root._beginDrag(pressedIndex, root._pressOrigin.y);
                root._follow(mouse.y);
            }
        }
        onReleased: {
            if (drag.active && root._settleFrom < 0) {
                if (drag.dragIndex === pressedIndex)
                    root._drop();
                else
                    root._resetDragState();
            }
        }
        onCanceled: {
            if (drag.active || root._pillOpened())
                root._resetDragState();
        }
    }

    Column {
        id: column

        width: parent.width

        Repeater {
            id: repeater

            delegate: root.delegate
            onItemAdded: ++root._made
            onItemRemoved: --root._made
            // Another number of rows means the indexes no longer name the same rows.
            onCountChanged: {
                if (drag.active || root._pillOpened() || root._bounceIndex >= 0)
                    root._resetDragState();
            }
        }
    }

    Component {
        id: shift

        // A row standing aside for the lifted one: `row` is its index, set when the drag of
        // `serial` reached it; a shift left from an earlier drag stays at rest.
        Translate {
            property int row: -1
            property int serial: -1

            objectName: "rowShift"
            y: {
                if (!drag.active || serial !== root._dragSerial)
                    return 0;
                drag.targetIndex;
                return drag.displacementFor(row);
            }
            Behavior on y {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.05, 0.7, 0.1, 1.0, 1, 1]
                }
            }
        }
    }

    // The dropped row's bounce: starts at 1.08 times the row's size and settles at 1 with a small
    // wobble. It sits on the row in the dropped slot, looked up again each frame, as the screen
    // may move its data only after the drop.
    Scale {
        id: bounceScale

        readonly property Item tile: {
            if (root._bounceIndex < 0)
                return null;
            root._bounceProgress;
            return repeater.itemAt(root._bounceIndex);
        }
        readonly property real t: root._bounceProgress
        property Item _on: null

        origin.x: tile ? tile.width / 2 : 0
        origin.y: tile ? tile.height / 2 : 0
        xScale: (1 + 0.08 * (1 - t)) * (1 + 0.03 * Math.sin(3 * Math.PI * t) * (1 - t))
        yScale: xScale
        onTileChanged: {
            if (_on)
                root._setTransform(_on, bounceScale, false);
            if (tile)
                root._setTransform(tile, bounceScale, true);
            _on = tile;
        }
    }

    // The lifted row: an image of it rendered once at the lift, while its slot stays empty. It keeps
    // the list's width, so it stays within the card that holds the list, and lies on a surface of
    // the card's colour, so a row without a background of its own does not show the shadow through.
    Item {
        id: liftedLayer

        readonly property Item origin: drag.dragIndex >= 0 ? repeater.itemAt(drag.dragIndex) : null

        objectName: "liftedRow"
        visible: origin !== null
        x: origin ? origin.x : 0
        y: origin ? origin.y + root._liftedOffset : 0
        z: 2
        width: origin ? origin.width : 0
        height: origin ? origin.height : 0

        // A soft shadow below, no wider than the row: a few translucent layers, each reaching a
        // little lower and fainter.
        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                y: 1 + 2 * index
                width: liftedLayer.width
                height: liftedLayer.height + 2 * index
                radius: root.liftedRadius + index
                color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.16 - 0.04 * index)
            }
        }
        Rectangle {
            objectName: "liftedSurface"
            anchors.fill: parent
            radius: root.liftedRadius
            color: root.liftedColor
        }
        ShaderEffectSource {
            id: lifted
            anchors.fill: parent
            sourceItem: liftedLayer.origin
            hideSource: liftedLayer.visible
            live: false
        }
    }

    NumberAnimation {
        id: settle
        target: root
        property: "_liftedOffset"
        duration: root.settleDuration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        onFinished: root._commitDrop()
    }

    NumberAnimation {
        id: bounce
        target: root
        property: "_bounceProgress"
        from: 0
        to: 1
        duration: root.bounceDuration
        onFinished: root._bounceIndex = -1
    }

    LazyPopup {
        id: pillHolder
        ActionsPill {
            onClosed: if (!drag.active) root._pillIndex = -1
        }
    }
}
