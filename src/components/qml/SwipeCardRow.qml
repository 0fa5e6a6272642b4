import QtQuick
import Veyra.Theme
import Veyra.Components

// The row of a list item or a task: its panes are drawers (a long slide opens one and never fires
// an action by itself), the end pane holds delete, and slid sideways the row lifts off its panes
// as a rounded card. The row's own content goes on the card, as wide and as high as the row.
SwipeActionRow {
    id: row

    // The card's colour while the row rests.
    property color restingColor: "transparent"
    default property alias cardContent: card.data

    signal deleteTapped()

    endExtent: 0.22
    fullSwipeFires: false
    endActions: [
        M3SlideAction {
            objectName: "swipeDelete"
            label: "删除"
            icon: "local_fire_department"
            background: Theme.errorContainer
            foreground: Theme.onErrorContainer
            onTap: row.deleteTapped()
        }
    ]

    content: Item {
        id: card
        width: row.width
        height: row.height

        Rectangle {
            objectName: "rowBackground"
            readonly property real p: row.slideFraction
            anchors.fill: parent
            radius: p > 0 ? 14 * p : 14
            color: p > 0 ? Qt.rgba(Theme.surfaceContainerHigh.r, Theme.surfaceContainerHigh.g,
                                   Theme.surfaceContainerHigh.b, p)
                         : row.restingColor
        }
    }
}
