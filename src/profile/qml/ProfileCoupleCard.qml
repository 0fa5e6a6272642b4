import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// The pairing with the partner and when the last sync ran; leads to the couple page.
Rectangle {
    id: card
    objectName: "coupleCard"

    property var sync: Services.sync
    readonly property alias controller: couple

    implicitHeight: row.implicitHeight + 16
    radius: 16
    color: Theme.surfaceContainerLow

    CoupleCardController {
        id: couple
        sync: card.sync
    }

    RowButton {
        id: row
        objectName: "coupleEntry"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: Theme.spacing2xl
        rightPadding: Theme.spacingL
        onClicked: Services.routeHome("couple")
        contentItem: RowLayout {
            spacing: Theme.spacingL
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 22
                color: Theme.primaryContainer
                CircleImage {
                    objectName: "partnerPicture"
                    anchors.fill: parent
                    visible: couple.partnerPicture !== ""
                    path: couple.partnerPicture
                }
                MaterialIcon {
                    objectName: "coupleHeart"
                    anchors.centerIn: parent
                    visible: couple.partnerPicture === ""
                    name: couple.bound ? "favorite" : "favorite_border"
                    size: 22
                    color: Theme.primary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing3xs
                PlainText {
                    objectName: "coupleTitle"
                    Layout.fillWidth: true
                    text: couple.title
                    textFormat: Text.PlainText
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBodyLarge
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                PlainText {
                    objectName: "coupleSubtitle"
                    Layout.fillWidth: true
                    text: couple.subtitle
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    elide: Text.ElideRight
                }
            }
            MaterialIcon { name: "chevron_right"; size: 20; color: Theme.onSurfaceVariant; Layout.preferredWidth: 20 }
        }
    }
}
