pragma Singleton
import QtQuick

// Opens the recovery-code flow.
QtObject {
    property Component _view: null

    // Creating or replacing the recovery codes, from the explanation to the sheet with the codes;
    // `source` is the RecoveryCodeSource. Returns the flow's view, which is gone once it has ended, or null when it cannot be made.
    function showRecoverySetupFlow(context, source) {
        if (!_view)
            _view = Qt.createComponent(Qt.resolvedUrl("RecoverySetupFlowView.qml"));
        const view = _view.status === Component.Ready ? _view.createObject(context, {source: source}) : null;
        if (!view) {
            console.error("the recovery-code flow could not be made: " + _view.errorString());
            return null;
        }
        view.ended.connect(() => view.destroy());
        view.start();
        return view;
    }
}
