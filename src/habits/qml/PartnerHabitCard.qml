import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Habits

// One of the partner's habits, read-only: its colour and name, the way to react to it, and this
// week's seven days, where a past day without a record stays neutral. A tap opens its detail page.
Rectangle {
    id: card

    required property string habitId
    required property string name
    required property color habitColor
    required property var marks
    required property HabitsPageController controller

    signal detailRequested()
    signal likeRequested()

    objectName: "partnerHabit-" + habitId
    implicitHeight: content.implicitHeight + 32
    radius: 20
    color: Theme.cardColor

    TapHandler {
        objectName: "partnerHabitTap"
        onTapped: card.detailRequested()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacing2xl
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS

            Rectangle {
                width: 10
                height: 10
                radius: 5
                color: card.habitColor
            }
            PlainText {
                objectName: "partnerHabitName"
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodyLarge
                font.weight: Font.DemiBold
            }
            RoundButton {
                objectName: "likeHabit"
                implicitWidth: 36
                implicitHeight: 36
                flat: false
                ToolTip.text: "赞一下"
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "favorite"; size: 18; color: Theme.onSecondaryContainer }
                background: Rectangle { radius: 18; color: Theme.secondaryContainer }
                onClicked: card.likeRequested()
            }
        }

        Row {
            id: days
            Layout.fillWidth: true
            spacing: Theme.spacingXs
            readonly property real cellWidth: (width - 6 * spacing) / 7

            Repeater {
                model: 7
                delegate: HabitDayCell {
                    required property int index
                    objectName: "partnerDay" + index
                    width: days.cellWidth
                    mark: card.marks[index] || "neutral"
                    label: card.controller.weekdayLabels[index]
                    isToday: index === card.controller.todayIndex
                    interactive: false
                    fillDuration: 200
                }
            }
        }
    }
}
