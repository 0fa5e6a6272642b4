import QtQuick
import Veyra.Theme
import Veyra.Components
import Veyra.Habits

// One day of a habit card's week strip: the weekday over a rounded cell that is filled with a
// check when done, with a cross when missed, and left empty otherwise. Today's cell has a ring.
// A check that comes in by a tap pops in; one that arrives otherwise stands at full size. The
// partner's days are shown by the same cell, not interactive.
Item {
    id: cell

    required property string mark
    required property string label
    required property bool isToday
    property bool interactive: true
    property int fillDuration: 180

    signal tapped()

    // Plays the pop of a new check.
    function pop() { popIn.restart(); }

    implicitHeight: labelText.implicitHeight + 6 + box.height
    Accessible.role: Accessible.Button
    Accessible.name: label

    PlainText {
        id: labelText
        anchors.horizontalCenter: parent.horizontalCenter
        text: cell.label
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontLabel
    }

    Rectangle {
        id: box
        objectName: "dayBox"
        y: labelText.height + 6
        width: cell.width
        // Square on narrow cards; on wide ones the strip stays low.
        height: Math.min(cell.width, 56)
        radius: 12
        color: cell.mark === "done" ? Theme.primary
             : cell.mark === "missed" ? Theme.errorContainer : Theme.surfaceContainerHighest
        border.width: cell.isToday ? 2 : 0
        border.color: Theme.primary
        Behavior on color { ColorAnimation { duration: cell.fillDuration; easing.type: Easing.OutQuint } }

        MaterialIcon {
            id: check
            anchors.centerIn: parent
            visible: cell.mark === "done"
            name: "check"
            size: 22
            color: Theme.onPrimary
            NumberAnimation on scale {
                id: popIn
                running: false
                from: 0.4
                to: 1
                duration: 380
                easing.type: Easing.OutElastic
            }
        }
        MaterialIcon {
            anchors.centerIn: parent
            visible: cell.mark === "missed"
            name: "close"
            size: 20
            color: Theme.onErrorContainer
        }

        // Takes the press, as a tick does: a tap on a day never starts the card's long press.
        MouseArea {
            objectName: "dayTap"
            anchors.fill: parent
            enabled: cell.interactive
            onClicked: cell.tapped()
        }
    }
}
