pragma Singleton
import QtQuick

// Opens the shared sheets of the screens.
QtObject {
    id: sheets

    // Loaded by their addresses: a singleton that named the module's types would import itself.
    property var _components: ({})

    function _open(context, file, properties) {
        if (!_components[file])
            _components[file] = Qt.createComponent(Qt.resolvedUrl(file));
        const popup = _components[file].createObject(context, properties);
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
        const popup = _open(context, "EntitySheetPopup.qml", {sheetProperties: properties});
        if (onSubmit)
            popup.submitted.connect(onSubmit);
        return popup;
    }

    // The details of a partner's task; `options`: comments (PartnerComments), task (its JSON form),
    // day (date key).
    function showPartnerTaskSheet(context, options) {
        return _open(context, "PartnerTaskSheet.qml", Object.assign({context: context}, options));
    }

    // Reactions and notes on a partner's item; `options`: comments, targetId, targetKind ("task" or
    // "habit"), displayTitle and, when not "计划", kindLabel.
    function showEvaluateSheet(context, options) {
        return _open(context, "EvaluateSheet.qml", options);
    }

    // Creating or replacing the recovery codes, from the explanation to the sheet with the codes;
    // `source` is the RecoveryCodeSource. Returns the flow's view, which is gone once it has ended.
    function showRecoverySetupFlow(context, source) {
        if (!_components.recovery)
            _components.recovery = Qt.createComponent(Qt.resolvedUrl("RecoverySetupFlowView.qml"));
        const view = _components.recovery.createObject(context, {source: source});
        view.ended.connect(() => view.destroy());
        view.start();
        return view;
    }
}
