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
    // The incubator of the view on its way in; a view made for a key that another one or an
    // inactive stack has overtaken meanwhile goes again unseen.
    property var _making: null

    function _follow() {
        _making = null;
        if (!active) {
            _shownKey = "";
            _drawAsPicture(currentItem, false);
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
        _makeThenFadeIn(chosen[0], chosen[1]);
    }

    // The incoming view is made in the background, a slice per event, and fades in once it is
    // whole: made at once, a list's detail alone takes more than a frame's time. It stays hidden
    // until then, so no frame shows it half made.
    function _makeThenFadeIn(component: Component, properties: var) {
        const making = component.incubateObject(stack, Object.assign({visible: false}, properties));
        _making = making;
        const fadeIn = () => {
            if (making.status !== Component.Ready)
                return;
            if (_making !== making) {
                making.object.destroy();
                return;
            }
            _making = null;
            const view = making.object;
            _replaceWith(view);
            // The stack only hides a view it did not make as the view leaves it.
            view.StackView.removed.connect(view.destroy);
        };
        if (making.status === Component.Loading)
            making.onStatusChanged = fadeIn;
        else
            fadeIn();
    }

    function _replaceWith(incoming: Item) {
        // What the stack is about to move is drawn item by item first: Qt 6.4 crashes when a
        // layer is switched off while the stack takes its item away.
        _drawAsPicture(currentItem, false);
        replace(null, incoming);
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
