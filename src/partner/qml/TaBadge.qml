import QtQuick
import Veyra.Theme
import Veyra.Components
import Veyra.Partner

// Tells a partner's item from an own one: a heart and "TA" on a small rounded tag. An item that
// nothing proves to be the partner's gets "未验证" on a neutral tag instead.
Rectangle {
    id: badge

    property bool unverified: false

    objectName: unverified ? "unverifiedBadge" : "taBadge"
    implicitWidth: row.implicitWidth + 10
    implicitHeight: row.implicitHeight + 4
    radius: 8
    color: unverified ? Theme.surfaceContainerHighest : Theme.primaryContainer

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacing3xs
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.unverified ? "error_outline" : "favorite"
            size: 10
            color: badge.unverified ? Theme.error : Theme.primary
        }
        PlainText {
            text: badge.unverified ? "未验证" : "TA"
            color: badge.unverified ? Theme.error : Theme.primary
            font.pixelSize: Theme.fontMicro
            font.bold: true
        }
    }
}
