import QtQuick
import Veyra.Components

// Asked before a quit that would lose changes which neither the store nor a recovery copy could
// take, as its guard (QuitGuard) decides: "重试" once the person has made room, or "仍然退出"
// without them. Dismissed, the program goes on.
ConfirmDialog {
    id: dialog
    objectName: "quitDialog"

    // The guard, or a stand-in with its properties (hence untyped); without one the dialog never
    // opens.
    property var guard: null

    title: "更改无法保存"
    text: "磁盘已满或文件夹无法写入，未保存的更改无法保存，也无法另存一份。现在退出将丢失这些更改；腾出空间后可重试。"
    confirmText: "重试"
    cancelText: "仍然退出"

    Connections {
        target: dialog.guard
        function onAskingChanged() {
            if (dialog.guard.asking)
                dialog.open()
        }
    }

    onFinished: result => {
        if (!dialog.guard)
            return
        if (result === true)
            dialog.guard.retry()
        else if (result === false)
            dialog.guard.quitAnyway()
        else
            dialog.guard.keepRunning()
    }
}
