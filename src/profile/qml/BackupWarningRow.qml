import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// A warning line of the backup card with its small action, if it has one.
RowLayout {
    id: row

    property string text
    property string action
    property bool muted: false
    signal triggered()

    Layout.fillWidth: true
    spacing: Theme.spacingS

    PlainText {
        Layout.fillWidth: true
        text: row.text
        color: row.muted ? Theme.onSurfaceVariant : Theme.error
        font.pixelSize: Theme.fontCaption
        lineHeight: Theme.lineHeightNormal
        wrapMode: Text.Wrap
    }
    DialogButton {
        objectName: "warningAction"
        visible: row.action !== ""
        text: row.action
        textColor: Theme.primary
        onClicked: row.triggered()
    }
}
