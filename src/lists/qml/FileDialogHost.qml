import QtQuick
import QtQuick.Dialogs
import Veyra.Lists

// Answers the file picker's requests with the desktop's open-file dialog, one at a time: a
// request that comes while a dialog is open fails, as no dialog could be shown for it. It opens
// among pictures or documents, as the kind asks.
Item {
    id: host

    property int _request: -1

    Connections {
        target: FilePicker
        function onRequested(request, kind, multiple) {
            if (host._request >= 0) {
                FilePicker.fail(request);
                return;
            }
            host._request = request;
            dialog.nameFilters = FilePicker.nameFilters(kind);
            dialog.currentFolder = FilePicker.startFolder(kind);
            dialog.fileMode = multiple ? FileDialog.OpenFiles : FileDialog.OpenFile;
            dialog.open();
        }
    }

    FileDialog {
        id: dialog
        objectName: "fileDialog"
        onAccepted: host._answer(selectedFiles)
        onRejected: host._answer([])
    }

    function _answer(urls) {
        const request = _request;
        _request = -1;
        FilePicker.answer(request, urls);
    }
}
