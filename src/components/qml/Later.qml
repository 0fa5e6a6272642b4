import QtQuick

// Calls functions once the current event is over, as Qt.callLater does, but only for as long as
// the object that holds it lives: the calls still queued go with it. Qt 6.4 still runs a
// Qt.callLater queued by an object that went meanwhile, into the freed object.
Timer {
    property var _queued: []

    // A function already queued runs once.
    function call(fn: var) {
        if (!_queued.includes(fn))
            _queued.push(fn);
        start();
    }

    interval: 0
    onTriggered: {
        const queued = _queued;
        _queued = [];
        queued.forEach(fn => fn());
    }
}
