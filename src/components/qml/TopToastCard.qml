import QtQuick
import Veyra.Theme
import Veyra.Components

// The card of the current top toast: the message and, when given, its one action. The card slides
// in from above while it fades in, and plays that backwards while the toast leaves.
Item {
    id: card

    required property string message
    required property string actionLabel
    required property bool leaving
    readonly property bool hasAction: actionLabel.length > 0
    // Floats over whatever screen is shown, so the layout check does not compare it with that.
    readonly property bool ownSurface: true

    // 0: out of place and transparent, 1: in place.
    property real shownValue: 0
    property real slideValue: 0

    implicitHeight: surface.implicitHeight
    opacity: shownValue
    transform: Translate { y: -0.6 * card.height * (1 - card.slideValue) }

    Component.onCompleted: enter.start()
    onLeavingChanged: if (leaving) { enter.stop(); exit.start() }

    ParallelAnimation {
        id: enter
        NumberAnimation { target: card; property: "shownValue"; to: 1; duration: TopToast.enterMs }
        NumberAnimation {
            target: card; property: "slideValue"; to: 1; duration: TopToast.enterMs
            easing.type: Easing.Bezier; easing.bezierCurve: Motion.easeOutCubic
        }
    }
    ParallelAnimation {
        id: exit
        NumberAnimation { target: card; property: "shownValue"; to: 0; duration: TopToast.exitMs }
        NumberAnimation {
            target: card; property: "slideValue"; to: 0; duration: TopToast.exitMs
            easing.type: Easing.Bezier; easing.bezierCurve: Motion.easeOutCubicBackwards
        }
    }

    ElevatedSurface {
        id: surface
        anchors.left: parent.left
        anchors.right: parent.right
        color: Theme.inverseSurface
        radius: 14
        // The shadow of elevation 4.
        shadowOpacity: 0.28
        shadowY: 3
        shadowBlur: 10
        implicitHeight: Math.max(row.implicitHeight, actionArea.visible ? 40 : 0) + 26

        TapHandler {
            objectName: "toastCardTap"
            onTapped: TopToast.tapCard()
        }

        Row {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Theme.spacing2xl
            anchors.rightMargin: Theme.spacing2xl
            spacing: Theme.spacing2xs

            PlainText {
                objectName: "toastMessage"
                width: row.width - (actionArea.visible ? actionArea.width + row.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: card.message
                color: Theme.onInverseSurface
                font.pointSize: 10.125  // 13.5 logical pixels
                lineHeight: Theme.lineHeightTight
                wrapMode: Text.Wrap
            }

            Item {
                id: actionArea
                objectName: "toastAction"
                visible: card.hasAction
                width: Math.max(40, actionText.implicitWidth + 16)
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: card.actionLabel

                PlainText {
                    id: actionText
                    anchors.centerIn: parent
                    text: card.actionLabel
                    color: Theme.inversePrimary
                    font.pointSize: 10.125  // 13.5 logical pixels
                    font.weight: 600
                }
                TapHandler {
                    objectName: "toastActionTap"
                    // The tap removes this card: let the handler finish with it first.
                    onTapped: Qt.callLater(TopToast.tapAction) // qmllint disable type
                }
            }
        }
    }
}
