import QtQuick
import QtQuick.Controls
import Veyra.Components

// A field of several lines in a form. Tab and Shift+Tab move on to the next or previous control as
// in every other field; Ctrl+Tab types a tab character.
TextArea {
    id: area

    function typeTab() {
        const at = selectionStart
        remove(selectionStart, selectionEnd)
        insert(at, "\t")
    }

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
            return
        event.accepted = true
        if (event.key === Qt.Key_Tab && (event.modifiers & Qt.ControlModifier)) {
            typeTab()
            return
        }
        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
        const next = nextItemInFocusChain(forward)
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
}
