import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.App

// The banner above every screen that tells the person about their data, as its controller
// (SaveBannerController) decides: while saving fails or cannot happen it stays; a notice of the
// start stays until the person closes it.
Rectangle {
    id: banner
    objectName: "saveBanner"

    // The controller, or a stand-in with its properties (hence untyped); without one the banner
    // stays hidden.
    property var controller: null
    readonly property bool dismissable: controller !== null && controller.dismissable

    visible: controller !== null && controller.shown
    implicitHeight: Math.max(message.implicitHeight, close.implicitHeight) + 16
    radius: 12
    readonly property bool warning: controller !== null && controller.warning
    color: warning ? Theme.errorContainer : Theme.secondaryContainer
    readonly property color contentColor: warning ? Theme.onErrorContainer : Theme.onSecondaryContainer

    MaterialIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.verticalCenter: parent.verticalCenter
        name: banner.warning ? "error_outline" : "info"
        size: 20
        color: banner.contentColor
    }

    PlainText {
        id: message
        objectName: "saveBannerText"
        anchors.left: icon.right
        anchors.leftMargin: Theme.spacingM
        anchors.right: close.visible ? close.left : parent.right
        anchors.rightMargin: close.visible ? Theme.spacing2xs : Theme.spacingL
        anchors.verticalCenter: parent.verticalCenter
        // The text names paths of the person's files.
        textFormat: Text.PlainText
        text: banner.controller ? banner.controller.text : ""
        wrapMode: Text.Wrap
        color: banner.contentColor
        font.pixelSize: Theme.fontBody
    }

    ToolButton {
        id: close
        objectName: "saveBannerClose"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing2xs
        anchors.verticalCenter: parent.verticalCenter
        visible: banner.dismissable
        focusPolicy: Qt.StrongFocus
        Accessible.name: "关闭"
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered
        contentItem: MaterialIcon {
            name: "close"
            size: 20
            color: banner.contentColor
        }
        onClicked: banner.controller.dismiss()
    }
}
