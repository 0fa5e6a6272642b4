import QtQuick
import Qt.labs.platform as Platform
import Veyra.Lists

// Answers the file picker's requests with an open-file dialog, one at a time: a request that
// comes while a dialog is open fails, as no dialog could be shown for it. It opens among pictures
// or documents, as the kind asks. The dialog is the desktop's own where its portal offers one,
// else Qt's widget dialog, which (unlike the Qt Quick one) selects several files where a screen
// takes several, and has a path field.
Item {
    id: host

    property int _request: -1
    // Made afresh for each request, so that no choice of the last one lingers in its name field.
    property Platform.FileDialog _dialog: null

    Connections {
        target: FilePicker
        function onRequested(request, kind, multiple) {
            if (host._request >= 0) {
                FilePicker.fail(request);
                return;
            }
            host._request = request;
            host._dialog = dialogComponent.createObject(host, {
                nameFilters: FilePicker.nameFilters(kind),
                folder: FilePicker.startFolder(kind),
                fileMode: multiple ? Platform.FileDialog.OpenFiles : Platform.FileDialog.OpenFile
            });
            host._dialog.open();
        }
    }

    Component {
        id: dialogComponent
        Platform.FileDialog {
            objectName: "fileDialog"
            onAccepted: host._answer(files)
            onRejected: host._answer([])
        }
    }

    function _answer(urls) {
        const request = _request;
        _request = -1;
        _dialog.destroy();
        _dialog = null;
        FilePicker.answer(request, urls);
    }
}
