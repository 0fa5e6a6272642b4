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
