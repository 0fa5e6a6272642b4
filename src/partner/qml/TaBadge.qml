import QtQuick
import Veyra.Theme
import Veyra.Components
import Veyra.Partner

// Tells a partner's item from an own one: a heart and "TA" on a small rounded tag.
Rectangle {
    implicitWidth: row.implicitWidth + 10
    implicitHeight: row.implicitHeight + 4
    radius: 8
    color: Theme.primaryContainer

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "favorite"
            size: 10
            color: Theme.primary
        }
        Text {
            text: "TA"
            color: Theme.primary
            font.pixelSize: 10
            font.bold: true
        }
    }
}
