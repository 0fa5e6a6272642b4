import QtQuick

// A popup made the first time it is asked for, as a child of the item that holds this one: a long
// list holds many rows, and most of them never open their dialogs or pills. The popup is declared
// inside; make() returns it.
Item {
    id: lazy

    default property Component popupComponent
    // The popup once made; null until then.
    readonly property var popup: _popup
    property var _popup: null

    function make() {
        if (!_popup)
            _popup = popupComponent.createObject(lazy.parent);
        return _popup;
    }
}
