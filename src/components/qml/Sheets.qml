pragma Singleton
import QtQuick

// Opens the shared sheets of the screens.
QtObject {
    id: sheets

    // One component per sheet file, made when the sheet is first opened.
    property var _components: ({})

    // Opens the popup in `url` over `context` and destroys it once it has finished; features open
    // their own sheets through it with Qt.resolvedUrl of their file.
    function openPopup(context, url, properties) {
        if (!_components[url])
            _components[url] = Qt.createComponent(url);
        const popup = _components[url].createObject(context, properties);
        popup.finished.connect(() => popup.destroy());
        popup.open();
        return popup;
    }

    // The list and habit sheet: `options` holds EntitySheet's inputs (title, hint, confirmLabel,
    // exists, colors, suggestions, initial…, show…) and onSubmit(name, color, time, shared, coEdit,
    // reminder), which runs once the sheet has started to close. Returns the open sheet; its
    // `finished` reports when it is gone.
    function showEntitySheet(context, options) {
        const properties = Object.assign({}, options);
        const onSubmit = properties.onSubmit;
        delete properties.onSubmit;
        const popup = openPopup(context, Qt.resolvedUrl("EntitySheetPopup.qml"), {sheetProperties: properties});
        if (onSubmit)
            popup.submitted.connect(onSubmit);
        return popup;
    }
}
