import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// The bar over a page pushed on a navigator: a back button and the page's title. Esc goes back
// too while the page is the navigator's current one.
Rectangle {
    id: bar

    property string title
    // The page whose StackView status decides whether Esc belongs to it.
    property Item page: parent

    signal backRequested()

    width: parent ? parent.width : 0
    height: 64
    color: Theme.appBarBackground

    Component.onCompleted: TopToast.keepFree(bar)

    Shortcut {
        sequence: "Esc"
        enabled: bar.page && bar.page.visible && bar.page.StackView.status === StackView.Active
        onActivated: bar.backRequested()
    }

    ToolButton {
        id: back
        objectName: "pageBack"
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingS
        anchors.verticalCenter: parent.verticalCenter
        ToolTip.text: "返回"
        ToolTip.visible: hovered
        Accessible.name: "返回"
        contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
        onClicked: bar.backRequested()
    }
    PlainText {
        objectName: "pageTitle"
        anchors.left: back.right
        anchors.right: parent.right
        anchors.leftMargin: Theme.spacingS
        anchors.rightMargin: Theme.spacing2xl
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        elide: Text.ElideRight
        color: Theme.onSurface
        font.pixelSize: Theme.fontTitle
        font.bold: true
    }
}
