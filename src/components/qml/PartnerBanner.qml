import QtQuick
import Veyra.Theme
import Veyra.Components

// The in-app banner of a partner event: avatar, title and body. It slides down into place and, when
// closing, back up; a tap closes it and runs its action.
Item {
    id: banner

    required property int bannerId
    required property string title
    required property string body
    required property int avatar
    required property string avatarPath
    required property bool closing

    // 0: above its place, out of sight; 1: in place.
    property real slideValue: 0

    implicitHeight: surface.implicitHeight
    transform: Translate { y: -banner.height * (1 - banner.slideValue) }

    Component.onCompleted: enter.start()
    onClosingChanged: if (closing) { enter.stop(); exit.start() }

    NumberAnimation {
        id: enter
        target: banner; property: "slideValue"; to: 1; duration: InAppBanner.slideMs
        easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
    }
    NumberAnimation {
        id: exit
        target: banner; property: "slideValue"; to: 0; duration: InAppBanner.slideMs
        easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerateBackwards
    }

    ElevatedSurface {
        id: surface
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: Math.max(avatarCircle.height, texts.implicitHeight) + 20
        color: Theme.surfaceContainerHighest
        radius: 20
        pressed: tap.pressed
        pressedColor: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.1)

        TapHandler {
            id: tap
            objectName: "bannerTap"
            onTapped: InAppBanner.tap(banner.bannerId)
        }

        Rectangle {
            id: avatarCircle
            objectName: "bannerAvatar"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            color: Theme.tertiaryContainer

            CircleImage {
                anchors.fill: parent
                visible: banner.avatar === InAppBanner.Picture
                path: banner.avatarPath
            }
            MaterialIcon {
                objectName: "bannerHeart"
                anchors.centerIn: parent
                visible: banner.avatar === InAppBanner.Heart
                name: "favorite"
                size: 15
                color: Theme.tertiary
            }
        }

        Column {
            id: texts
            anchors.left: avatarCircle.right
            anchors.right: chevron.left
            anchors.leftMargin: Theme.spacingM
            anchors.rightMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            PlainText {
                width: parent.width
                text: banner.title
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodySmall
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainText {
                width: parent.width
                text: banner.body
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
        }

        MaterialIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            name: "keyboard_arrow_up"
            size: 18
            color: Theme.onSurfaceVariant
        }
    }
}
