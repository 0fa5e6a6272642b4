import QtQuick
import QtTest
import Qt.labs.platform as Platform
import Veyra.Lists

// The dialog host opens a dialog as the request asks: several files where the screen takes
// several, among the kind's files and in its folder; an answered dialog goes with its choice.
Item {
    id: window
    width: 420
    height: 400

    Component {
        id: hostComponent
        FileDialogHost {}
    }

    TestCase {
        name: "FileDialogHost"
        when: windowShown

        function test_a_request_opens_its_dialog_data() {
            // Kinds as the picker counts them: 0 pictures, 2 text files.
            return [
                {tag: "several pictures", kind: 0, multiple: true},
                {tag: "one picture", kind: 0, multiple: false},
                {tag: "one text file", kind: 2, multiple: false},
            ];
        }
        function test_a_request_opens_its_dialog(data) {
            const host = createTemporaryObject(hostComponent, window);
            FilePicker.requested(41, data.kind, data.multiple);
            const dialog = findChild(host, "fileDialog");
            verify(dialog, "a dialog is made for the request");
            compare(dialog.fileMode, data.multiple ? Platform.FileDialog.OpenFiles : Platform.FileDialog.OpenFile);
            compare(dialog.nameFilters, FilePicker.nameFilters(data.kind));
            compare(dialog.folder, FilePicker.startFolder(data.kind));
            dialog.reject();
            tryVerify(() => findChild(host, "fileDialog") === null, 5000, "the answered dialog goes");
        }
    }
}
