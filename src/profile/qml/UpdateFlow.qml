pragma Singleton
import QtQuick
import Veyra.Components
import Veyra.Profile

// The update flow: the new-version dialog, the background download it starts and the install of
// a ready package. The download outlives the screens that started it.
QtObject {
    id: flow

    property Component _download: Component { UpdateDownload {} }

    // Offers the reply's version over `context`; after "立即更新" the background download starts.
    // `onEnded` runs once the dialog was declined or the download has ended.
    function showUpdateFlow(context, reply, onEnded) {
        const ended = () => { if (onEnded) onEnded(); };
        const dialog = Sheets.openPopup(context, Qt.resolvedUrl("UpdateFlowDialog.qml"), {reply: reply});
        if (!dialog) {
            ended();
            return null;
        }
        dialog.finished.connect(result => {
            if (result !== true) {
                ended();
                return;
            }
            const download = _download.createObject(flow) as UpdateDownload;
            download.startEnded.connect(() => {
                download.destroy();
                ended();
            });
            download.start(reply);
        });
        return dialog;
    }

    function installReadyPackage() {
        const download = _download.createObject(flow) as UpdateDownload;
        download.install();
        download.destroy();
    }
}
