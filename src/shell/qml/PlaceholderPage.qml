import QtQuick
import Veyra.Theme
import Veyra.Components
import Veyra.Shell

// A tab whose page is still to come shows only its title, in the app bar's place.
Item {
    property string title

    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground

        PlainText {
            objectName: "pageTitle"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            text: title
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleLarge
            font.bold: true
        }
    }
}
