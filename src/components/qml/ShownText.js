.pragma library

// What a screen reader reads for a control that draws its own texts: the texts it shows, in
// order, as one phrase. Icons are pictures of their names and stay out.
function of(item) {
    const texts = [];
    collect(item, texts);
    return texts.join("，");
}

function collect(item, texts) {
    if (!item || !item.visible)
        return;
    // Only a Text elides; fields, controls and icons are no shown text of the row.
    if (item.elide !== undefined && item.isIcon !== true && typeof item.text === "string" && item.text !== "")
        texts.push(item.text);
    const children = item.children;
    for (let i = 0; i < children.length; ++i)
        collect(children[i], texts);
}
