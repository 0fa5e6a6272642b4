import QtQuick
import Veyra.Shell

// One page of the home shell's stack. Only the current page is visible; when it becomes current
// it fades in and rises from 2% of its height below its place. `made` tells the page's content
// when to be built: a page never shown costs nothing at start.
Item {
    id: page
    property bool isCurrent: false
    default property alias content: holder.data

    visible: isCurrent
    // True from the first time the page is current on: what it holds is made then, and kept (the
    // handler below ends the binding).
    property bool made: isCurrent

    // False while what the page holds is still being made in the background: the entrance waits
    // for it, so the page comes in whole.
    property bool contentReady: true

    // 0 hidden, 1 in place; a page that is current when it is made starts fully shown.
    property real progress: 0
    readonly property alias entering: entrance.running
    // False while the page itself is made: what it holds is made with it then, or later otherwise.
    readonly property alias completed: page._made
    property bool _made: false
    Component.onCompleted: {
        progress = isCurrent ? 1 : 0;
        _made = true;
    }

    // The first value of isCurrent, set while the page is made, plays no entrance: the animation
    // would start with the first frames and fade the page in again seconds after start.
    onIsCurrentChanged: {
        if (isCurrent)
            made = true;
        if (!_made)
            return;
        entrance.stop();
        progress = 0;
        if (isCurrent && contentReady)
            entrance.start();
    }
    onContentReadyChanged: {
        if (contentReady && isCurrent && _made)
            entrance.start();
    }

    NumberAnimation {
        id: entrance
        target: page
        property: "progress"
        from: 0
        to: 1
        duration: 350
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.05, 0.7, 0.1, 1.0, 1, 1]
    }

    Item {
        id: holder
        width: parent.width
        height: parent.height
        opacity: page.progress
        y: (1 - page.progress) * 0.02 * parent.height
    }
}
