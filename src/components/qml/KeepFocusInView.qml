import QtQuick
import QtQuick.Window
import Veyra.Components

// Scrolls `flickable` so that the control the keyboard focus moves to inside it shows whole, as
// Tab through a long form expects. A list view's content may begin above 0 (its header): the
// scroll stays between its origin and its end.
QtObject {
    id: keeper

    required property Flickable flickable
    property real margin: 12

    readonly property Item _focused: flickable.Window.activeFocusItem

    function reveal(item) {
        if (!item || !flickable.contentItem || !isInside(item))
            return
        const box = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height)
        const top = box.y - margin
        const bottom = box.y + box.height + margin - flickable.height
        const lowest = flickable.originY
        const highest = lowest + Math.max(0, flickable.contentHeight - flickable.height)
        if (top < flickable.contentY)
            flickable.contentY = Math.max(lowest, top)
        else if (bottom > flickable.contentY)
            flickable.contentY = Math.min(highest, bottom)
    }
    function isInside(item) {
        for (let at = item; at; at = at.parent) {
            if (at === flickable.contentItem)
                return true
        }
        return false
    }

    on_FocusedChanged: reveal(_focused)
}
