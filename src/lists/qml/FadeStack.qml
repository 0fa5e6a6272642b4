import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// One view of the lists page at a time, chosen by `key`: a new key cross-fades to the view that
// `pick(key)` names as [component, properties], the incoming one growing from 96% of its size.
// An inactive stack (the other layout's) holds nothing, so no row is shown twice.
StackView {
    id: stack

    property bool active: true
    property string key
    property var pick: key => [null, {}]
    property string _shownKey

    function _follow() {
        // What the stack is about to move is drawn item by item first: Qt 6.4 crashes when a
        // layer is switched off while the stack takes its item away.
        _drawAsPicture(currentItem, false);
        if (!active) {
            _shownKey = "";
            clear(StackView.Immediate);
            return;
        }
        if (key === _shownKey)
            return;
        const chosen = pick(key);
        _shownKey = key;
        if (depth === 0) {
            push(chosen[0], chosen[1], StackView.Immediate);
            return;
        }
        const incoming = replace(null, chosen[0], chosen[1]);
        if (busy)
            _drawAsPicture(incoming, true);
    }

    // The incoming view fades and grows as one picture: item by item, the software renderer would
    // paint every text and card of a long list again in each frame of the fade, with the frame's
    // opacity and scale. The picture follows what changes inside meanwhile.
    function _drawAsPicture(view: Item, picture: bool) {
        if (!view)
            return;
        view.layer.smooth = picture;
        view.layer.enabled = picture;
    }

    function _inPlace() {
        if (!busy)
            _drawAsPicture(currentItem, false);
    }

    onKeyChanged: later.call(_follow)
    onActiveChanged: later.call(_follow)
    // Once in place, the view is drawn item by item again, sharp and with nothing kept aside.
    onBusyChanged: {
        if (!busy)
            later.call(_inPlace)
    }
    Component.onCompleted: _follow()

    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 350
                easing.type: Easing.Bezier
                easing.bezierCurve: Motion.emphasizedDecelerate
            }
            NumberAnimation {
                property: "scale"
                from: 0.96
                to: 1
                duration: 350
                easing.type: Easing.Bezier
                easing.bezierCurve: Motion.emphasizedDecelerate
            }
        }
    }
    replaceExit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: 350
            easing.type: Easing.Bezier
            easing.bezierCurve: Motion.emphasizedAccelerate
        }
    }

    Later {
        id: later
    }
}
