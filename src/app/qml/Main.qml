import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veyra.Theme
import Veyra.Components
import Veyra.Shell
import Veyra.Lists
import Veyra.App

// The root of the view tree: the window with the theme, the background and glass layers, and the
// root navigator whose home is the home shell.
ApplicationWindow {
    id: window
    objectName: "rootWindow"
    title: "Veyra"
    width: 1100
    height: 720
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    // The home shell draws the caption itself; the borders below resize the window.
    flags: Qt.Window | Qt.FramelessWindowHint

    // Pages pushed over the home shell (archive, couple page) and root dialogs go through it.
    readonly property alias rootNavigator: rootNavigator
    // Full pages over the window start below the caption.
    readonly property real captionHeight: titleBar.height
    // Holds a quit back that would lose changes (QuitGuard); set by the start-up.
    property QtObject quitGuard: null

    font.family: "Noto Sans CJK SC"
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    color: Theme.hasBackground || Theme.glass ? "transparent" : Theme.pageBackground
    Behavior on color { ColorAnimation { duration: 450; easing.type: Easing.OutCubic } }

    // With a background image: the page colour, the image scaled to cover, then the content.
    Rectangle {
        anchors.fill: parent
        visible: Theme.hasBackground
        color: Theme.surface
        Image {
            objectName: "backgroundImage"
            anchors.fill: parent
            source: Theme.backgroundSource
            fillMode: Image.PreserveAspectCrop
            smooth: false
            asynchronous: true
            opacity: Theme.backgroundOpacity
        }
    }

    // With glass: a layer of the surface colour whose opacity follows the glass strength.
    Rectangle {
        objectName: "glassLayer"
        anchors.fill: parent
        visible: Theme.glass
        color: Theme.surface
        opacity: Theme.glassOpacity
    }

    // A tap that no control takes moves the keyboard focus away from the focused field.
    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            forceActiveFocus();
            mouse.accepted = false;
        }
    }

    // The caption the window draws itself, over the home shell and every page pushed on top of it,
    // so the window can be moved, minimised and closed from any page.
    WindowsTitleBar {
        id: titleBar
        width: parent.width
    }
    StackView {
        id: rootNavigator
        objectName: "rootNavigator"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A pushed page hides the home shell, whatever glass or background image shows there.
        background: Rectangle { visible: rootNavigator.depth > 1; color: Theme.surface }
        initialItem: HomeShell {
            archivePage: "qrc:/Veyra/Plan/ArchivedPage.qml"
            couplePage: "qrc:/Veyra/Couple/CouplePage.qml"
        }
    }

    // Below the title bar, over whatever screen the person is on.
    SaveBanner {
        z: 900
        anchors.top: parent.top
        anchors.topMargin: 46
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 640)
        controller: Services.saveBanner
    }

    WindowResizeBorders {
        z: 1000
    }

    TransientLayer { topInset: titleBar.height }

    QuitDialog { guard: window.quitGuard }

    // Shows the open-file dialogs the screens ask for.
    FileDialogHost {}
}
