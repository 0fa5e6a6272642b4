import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Partner

// The row of a partner's task on the plan screens: a done mark that cannot be toggled here, the
// badge, the title, the number of comments the user sent on it and the time. A tap anywhere runs
// `tapped` (the plan screens open the partner task sheet).
Item {
    id: row

    property alias comments: view.comments
    // The task in its stored JSON form, and the date key of the day the row stands for.
    property alias task: view.task
    property alias day: view.day
    readonly property alias view: view

    signal tapped()

    implicitWidth: 320
    implicitHeight: Math.max(40, layout.implicitHeight + 8)

    PartnerTaskView { id: view }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.onSurface
        opacity: tap.pressed ? 0.1 : 0
    }

    TapHandler {
        id: tap
        objectName: "partnerTaskTap"
        onTapped: row.tapped()
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.rightMargin: Theme.spacingL
        spacing: Theme.spacingXs

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Rectangle {
                objectName: "doneMark"
                anchors.centerIn: parent
                width: 22
                height: 22
                radius: 11
                color: view.done ? Theme.primary : "transparent"
                border.width: view.done ? 0 : 2
                border.color: Theme.outline
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: view.done
                    name: "check"
                    size: 16
                    color: Theme.onPrimary
                }
            }
        }
        TaBadge { unverified: view.unverified }
        Item { Layout.preferredWidth: 14; Layout.preferredHeight: 14 }
        PlainText {
            objectName: "partnerTaskTitle"
            Layout.fillWidth: true
            text: view.title
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.pixelSize: Theme.fontBodyLarge
            font.strikeout: view.done
            color: view.done ? Theme.onSurfaceVariant : Theme.onSurface
        }
        MaterialIcon {
            visible: view.commentCount > 0
            name: "chat_bubble_outline"
            size: 14
        }
        PlainText {
            objectName: "commentCount"
            visible: view.commentCount > 0
            text: view.commentCount
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
        PlainText {
            objectName: "partnerTaskTime"
            visible: view.timeLabel.length > 0
            text: view.timeLabel
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
    }
}
