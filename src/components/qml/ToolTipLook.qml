import QtQuick
import QtQuick.Controls
import Veyra.Theme

// Gives the one tool tip that every control shares (ToolTip.text, ToolTip.visible) the theme's
// plain look: opaque, in the inverse surface colours. It goes after a short read or at the next
// press anywhere, so a tip whose control stays hovered under a sheet does not linger.
Item {
    id: look

    readonly property ToolTip tip: ToolTip.toolTip
    // How long a tip stays when its control asks for no timeout of its own.
    property int readMs: 1500

    width: 0
    height: 0

    Component.onCompleted: {
        tip.background = tipBackground;
        tip.contentItem = tipText;
        tip.closePolicy = Popup.CloseOnEscape | Popup.CloseOnPressOutside | Popup.CloseOnReleaseOutside;
    }

    Connections {
        target: look.tip
        // Each showing hands the tip its control's timeout first, -1 unless the control set one.
        function onAboutToShow() {
            if (look.tip.timeout < 0)
                look.tip.timeout = look.readMs;
        }
    }

    Rectangle {
        id: tipBackground
        objectName: "toolTipBackground"
        implicitHeight: 28
        radius: 4
        color: Theme.inverseSurface
    }

    Text {
        id: tipText
        objectName: "toolTipText"
        text: look.tip.text
        font.pixelSize: 12
        color: Theme.onInverseSurface
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
