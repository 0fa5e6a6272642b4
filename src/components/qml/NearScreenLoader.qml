import QtQuick

// A place in a long list inside a Flickable that makes its content only once it comes within a
// screen's height of the visible part, and keeps it from then on, so an animation or an open sheet
// of the content is never cut short by scrolling. Until then it holds `placeholderHeight`.
Item {
    id: slot

    // The Flickable that scrolls the list.
    required property Flickable view
    // The place's index in its list (a delegate's index).
    required property int index
    property real placeholderHeight: 0
    property Component sourceComponent
    readonly property Item item: loader.item as Item

    property bool _made: false
    // Whether the place has come near: by its top alone, so the content made does not move its
    // own test. A place past the first that still sits at 0 has not been laid out yet: it is near
    // nothing until placed, or a list filled at once would make every place. The layout changes
    // the content's height or the own place whenever the place, or anything above it, moves:
    // mapToItem alone would follow nothing. Once the place is made, the binding is let go, so a
    // made place no longer follows the scrolling.
    property bool _near: {
        if (index > 0 && y === 0)
            return false;
        view.contentHeight;
        const top = mapToItem(view.contentItem, 0, 0).y - view.contentY;
        return top > -2 * view.height && top < 2 * view.height;
    }

    function _makeIfNear() {
        if (!_near)
            return;
        _made = true;
        _near = true;
    }

    height: item ? item.height : placeholderHeight
    on_NearChanged: _makeIfNear()
    Component.onCompleted: _makeIfNear()

    Loader {
        id: loader
        width: slot.width
        sourceComponent: slot.sourceComponent
        active: slot._made
    }
}
