// The end of every screens test: once the screen has settled, its picture goes into the folder
// that scripts/screens names (none in the test run), and the layout check must find nothing a
// person could not read or reach.
//   import "../../support/screens.js" as Screens
//   Screens.shoot(testCase, LayoutCheck, frame, folder, "habits-narrow-light")
function shoot(testCase, layoutCheck, item, folder, name) {
    testCase.waitForRendering(item)
    testCase.wait(100)
    if (folder !== "")
        testCase.grabImage(item).save(folder + "/" + name + ".png")
    const problems = layoutCheck.problems(item)
    testCase.verify(problems.length === 0, name + ":\n" + problems.join("\n"))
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
