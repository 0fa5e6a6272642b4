import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// A warning line of the backup card with its small action.
RowLayout {
    id: row

    property string text
    property string action
    property bool muted: false
    signal triggered()

    Layout.fillWidth: true
    spacing: 8

    PlainText {
        Layout.fillWidth: true
        text: row.text
        color: row.muted ? Theme.onSurfaceVariant : Theme.error
        font.pixelSize: 12
        lineHeight: 1.5
        wrapMode: Text.Wrap
    }
    DialogButton {
        objectName: "warningAction"
        text: row.action
        textColor: Theme.primary
        onClicked: row.triggered()
    }
}
