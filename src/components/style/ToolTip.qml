import QtQuick
import QtQuick.Templates as T
import Veyra.Theme
import Veyra.Style

// Every tool tip of the application, the one that controls share through ToolTip.text included:
// opaque, in the theme's inverse colours, so it reads on any page, sheet or background picture.
// It closes once its control is hidden (the sheet holding the control closed, the page changed):
// the control's hover then never ends, and the tip would stay where the control was. It stands
// above its control unless it would cover a text there: then below, left of or right of it.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 8

    function _place() {
        if (!parent)
            return;
        const at = ToolTipPlacement.placeFor(parent, Qt.size(implicitWidth, implicitHeight), 8);
        x = at.x;
        y = at.y;
    }
    onAboutToShow: _place()
    onImplicitWidthChanged: if (visible) _place()

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 8
    topPadding: 6
    bottomPadding: 6
    leftPadding: 10
    rightPadding: 10
    font.pixelSize: 12

    // Any press takes the tip away, on its control too. Escape is left to the sheet or page below.
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnReleaseOutside

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.OutQuad }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90; easing.type: Easing.InQuad }
    }

    contentItem: Text {
        objectName: "toolTipText"
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Theme.onInverseSurface
    }

    background: Rectangle {
        objectName: "toolTipBackground"
        implicitHeight: 28
        radius: 4
        color: Theme.inverseSurface
    }

    readonly property bool _controlShown: parent !== null && parent.visible
    on_ControlShownChanged: if (!_controlShown) close()
}
