pragma Singleton
import QtQuick

// Opens the recovery-code flow.
QtObject {
    property Component _view: null

    // Creating or replacing the recovery codes, from the explanation to the sheet with the codes;
    // `source` is the RecoveryCodeSource. Returns the flow's view, which is gone once it has ended.
    function showRecoverySetupFlow(context, source) {
        if (!_view)
            _view = Qt.createComponent(Qt.resolvedUrl("RecoverySetupFlowView.qml"));
        const view = _view.createObject(context, {source: source});
        view.ended.connect(() => view.destroy());
        view.start();
        return view;
    }
}
