// The end of every screens test: once the screen has settled, its picture goes into the folder
// that scripts/screens names (none in the test run), and the layout check must find nothing a
// person could not read or reach.
//   import "../../support/screens.js" as Screens
//   Screens.shoot(testCase, LayoutCheck, frame, folder, "habits-narrow-light")
// Rows that move into place and sheets that slide in overlap for a moment, longer on a loaded
// machine: the picture waits until the scene has come to rest, and a sound screen is one whose
// problems are gone within a few seconds.
function shoot(testCase, layoutCheck, item, folder, name) {
    testCase.waitForRendering(item)
    rest(testCase, item)
    const deadline = Date.now() + 5000
    let problems = layoutCheck.problems(item)
    while (problems.length > 0 && Date.now() < deadline) {
        testCase.wait(50)
        problems = layoutCheck.problems(item)
    }
    testCase.waitForRendering(item)
    if (folder !== "")
        testCase.grabImage(item).save(folder + "/" + name + ".png")
    testCase.verify(problems.length === 0, name + ":\n" + problems.join("\n"))
}

// Waits until nothing moves in the item's window: no animation or single-shot timer runs and no
// view scrolls (the engine's `runningAnimations`). A scene that keeps something running, as a
// busy indicator does, is taken as it stands after a few seconds.
function rest(testCase, item) {
    const window = item.Window.window
    for (const deadline = Date.now() + 5000; runningAnimations.endingIn(window).length > 0 && Date.now() < deadline;)
        testCase.wait(20)
}

// Scrolls the nearest scrolling parent of the item so that the item shows, `margin` pixels from
// the top where the content allows it, as a person would before tapping it.
function reveal(testCase, item, margin) {
    let flickable = item.parent
    while (flickable && flickable.contentY === undefined)
        flickable = flickable.parent
    if (!flickable)
        return
    const at = item.mapToItem(flickable.contentItem, 0, 0)
    const top = at.y - (margin === undefined ? 16 : margin)
    flickable.contentY = Math.max(0, Math.min(top, flickable.contentHeight - flickable.height))
    testCase.waitForRendering(flickable)
}

// Waits until the popups over the window have ended their entrance: dialogs grow in and fade,
// bottom sheets slide up (until then they reach below the overlay). The failure names the popup
// that was still moving.
function settle(testCase, overlay) {
    let moving = null
    const settled = () => {
        const layers = overlay.children
        moving = null
        for (let i = 0; i < layers.length && !moving; ++i) {
            const layer = layers[i]
            // An entrance cut short by a frame may stop a hair before its end value.
            if (layer.visible && (Math.abs(layer.scale - 1) > 0.001 || Math.abs(layer.opacity - 1) > 0.001
                    || layer.y + layer.height > overlay.height + 0.5))
                moving = layer
        }
        return !moving
    }
    for (let waited = 0; !settled() && waited < 20000; waited += 50)
        testCase.wait(50)
    testCase.verify(settled(), !moving ? "" : ("still moving: " + moving + " at y " + moving.y + ", height "
                    + moving.height + " of " + overlay.height + ", scale " + moving.scale + ", opacity " + moving.opacity))
}

// The visible texts under `scene` (a window's content item, which holds its popups) that the
// scene rectangle `box` covers by more than a pixel each way, each as its text; the items in
// `except` and everything inside them are left out.
// A label's drawn lines are measured where its alignment puts them in its box.
function textsUnder(scene, box, except) {
    const covered = []
    const walk = (node, opacity) => {
        if (!node || !node.visible || except.indexOf(node) >= 0)
            return
        opacity *= node.opacity
        if (opacity < 0.02)
            return
        const isText = typeof node.text === "string" && node.contentWidth !== undefined
                && node.horizontalAlignment !== undefined && node.font !== undefined
        if (isText && node.text !== "") {
            const width = Math.min(node.width, node.contentWidth)
            const height = Math.min(node.height, node.contentHeight)
            const x = node.horizontalAlignment === Qt.AlignRight ? node.width - width
                    : node.horizontalAlignment === Qt.AlignHCenter ? (node.width - width) / 2 : 0
            const y = node.verticalAlignment === Qt.AlignBottom ? node.height - height
                    : node.verticalAlignment === Qt.AlignVCenter ? (node.height - height) / 2 : 0
            const drawn = node.mapToItem(null, x, y, width, height)
            const across = Math.min(box.x + box.width, drawn.x + drawn.width) - Math.max(box.x, drawn.x)
            const down = Math.min(box.y + box.height, drawn.y + drawn.height) - Math.max(box.y, drawn.y)
            if (across > 1 && down > 1)
                covered.push("'" + node.text + "'")
        }
        for (let i = 0; i < node.children.length; ++i)
            walk(node.children[i], opacity)
    }
    walk(scene, 1)
    return covered
}

// The sheets and dialogs shown over the window, their barriers left out.
function shownPopups(overlay) {
    const shown = []
    const layers = overlay.children
    for (let i = 0; i < layers.length; ++i) {
        if (layers[i].visible && layers[i].background !== undefined)
            shown.push(layers[i])
    }
    return shown
}
