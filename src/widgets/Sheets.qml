pragma Singleton
import QtQuick

// Opens the shared sheets of the screens.
QtObject {
    id: sheets

    // Loaded by its address: a singleton that named the module's types would import itself.
    property Component _entitySheet: null

    // The list and habit sheet: `options` holds EntitySheet's inputs (title, hint, confirmLabel,
    // exists, colors, suggestions, initial…, show…) and onSubmit(name, color, time, shared, coEdit,
    // reminder), which runs once the sheet has started to close. Returns the open sheet; its
    // `finished` reports when it is gone.
    function showEntitySheet(context, options) {
        const properties = Object.assign({}, options);
        const onSubmit = properties.onSubmit;
        delete properties.onSubmit;
        if (!_entitySheet)
            _entitySheet = Qt.createComponent(Qt.resolvedUrl("EntitySheetPopup.qml"));
        const popup = _entitySheet.createObject(context, {sheetProperties: properties});
        if (onSubmit)
            popup.submitted.connect(onSubmit);
        popup.finished.connect(() => popup.destroy());
        popup.open();
        return popup;
    }
}
