import QtQuick
import QtQuick.Window
import Veyra.Theme
import Veyra.Components

// The top toast, the partner banners and the celebration effects, above every page, sheet and
// dialog of the window. The root view holds one; while it exists, the three services show there.
Item {
    id: transientLayer

    // Above the overlay that holds dialogs and sheets, and outside it, so that a modal dialog's
    // barrier neither covers the toast nor swallows a tap on its action.
    z: 2000000
    // The layer itself covers nothing: a modal popup drops every wheel turn whose topmost item
    // under the pointer lies outside it, so a window-sized layer would stop each open sheet from
    // scrolling. Its children take the window's size instead.
    width: 0
    height: 0
    readonly property real areaWidth: parent ? parent.width : 0
    readonly property real areaHeight: parent ? parent.height : 0
    // The window's own title bar at the top, whose buttons a toast or banner must leave free.
    property real topInset: 0

    // Where the toast's card stands. A shown page may offer the free room of its bar, between its
    // title and its counts: there the card covers nothing, for as long as it fits the bar's height
    // (`offeredFits`). Else below the title bar and below the lowest shown page bar that the toast
    // keeps free, so that a page's back arrow, counts and switches stay in sight and pressable,
    // and across that bar's page only, so that the navigation rail beside it stays in sight too.
    // Reading the places' visibility and size moves the card when a page comes or goes.
    function toastBox(offeredFits) {
        for (const room of offeredFits ? TopToast.offeredPlaces : []) {
            const item = room as Item;
            if (item && item.visible && item.width > 0) {
                const place = item.mapToItem(null, 0, 0);
                return {x: place.x, y: place.y, width: item.width, height: item.height, offered: true};
            }
        }
        let box = {x: 0, y: topInset, width: areaWidth};
        for (const bar of TopToast.keptFree) {
            const item = bar as Item;
            if (!item || !item.visible)
                continue;
            const place = item.mapToItem(null, 0, item.height);
            if (place.y > box.y)
                box = {x: place.x, y: place.y, width: item.width};
        }
        return {x: box.x + 16, y: box.y + 8, width: box.width - 32, offered: false};
    }

    // Known only once the layer is in its window. The move waits for the window to finish taking
    // in the layer's siblings: moving during that walk would leave the next sibling windowless.
    readonly property Item windowRoot: Window.contentItem
    onWindowRootChanged: later.call(() => {
        if (windowRoot && parent !== windowRoot)
            parent = windowRoot
    })

    Component.onCompleted: {
        TopToast.hosted = true
        InAppBanner.hosted = true
        Celebration.hosted = true
    }
    Component.onDestruction: {
        TopToast.hosted = false
        InAppBanner.hosted = false
        Celebration.hosted = false
    }

    Repeater {
        objectName: "celebrationEffects"
        model: Celebration.effects
        delegate: ConfettiBurst {
            width: transientLayer.areaWidth
            height: transientLayer.areaHeight
        }
    }

    Repeater {
        objectName: "partnerBanners"
        model: InAppBanner
        delegate: PartnerBanner {
            x: 12
            y: 8 + transientLayer.topInset
            width: transientLayer.areaWidth - 24
        }
    }

    Repeater {
        objectName: "topToast"
        // One card per toast: a new toast builds a new card, which slides in afresh.
        model: TopToast.shown ? [TopToast.serial] : []
        delegate: TopToastCard {
            // Once too tall for the offered room, the card leaves it for good: below the bars it
            // is wider, so shorter, and would fit again. A card with an action (40 high, padded)
            // stands a pixel over each edge of a 64-pixel bar.
            property bool offeredFits: true
            readonly property var box: transientLayer.toastBox(offeredFits)
            x: box.x
            y: box.offered ? box.y + (box.height - implicitHeight) / 2 : box.y
            width: box.width
            function leaveRoomIfTooTall() {
                if (box.offered && implicitHeight > box.height + 2)
                    offeredFits = false
            }
            onImplicitHeightChanged: leaveRoomIfTooTall()
            Component.onCompleted: leaveRoomIfTooTall()
            message: TopToast.text
            actionLabel: TopToast.actionLabel
            leaving: TopToast.leaving
        }
    }

    Later {
        id: later
    }
}
