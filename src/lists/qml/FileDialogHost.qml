import QtQuick
import QtQuick.Dialogs
import Veyra.Lists

// Answers the file picker's requests with the desktop's open-file dialog, one at a time: a
// request that comes while a dialog is open is answered as cancelled.
Item {
    id: host

    property int _request: -1

    Connections {
        target: FilePicker
        function onRequested(request, kind, multiple) {
            if (host._request >= 0) {
                FilePicker.answer(request, []);
                return;
            }
            host._request = request;
            // Kind 0: pictures; 2: plain-text files; otherwise one group "文件" of every type.
            dialog.nameFilters = kind === 0 ? ["图片 (*.png *.jpg *.jpeg *.webp *.gif)"]
                               : kind === 2 ? ["文本文件 (*.txt *.md *.csv *.log *.json)"]
                               : ["文件 (*)"];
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
