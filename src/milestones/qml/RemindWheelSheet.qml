import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// Chooses how many days before a milestone its reminder fires, on a wheel of the day itself to
// fourteen days ahead. openAt(days) opens it; "确定" closes it with the offset, a dismissal with
// nothing.
AppSheet {
    id: sheet

    readonly property alias wheel: remindWheel

    function openAt(days) {
        remindWheel.open(days)
        tumbler.currentIndex = remindWheel.days
        open()
    }

    scrollControlled: true
    implicitWidth: 420

    RemindWheel { id: remindWheel }

    onOpened: tumbler.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 12

        PlainText {
            Layout.fillWidth: true
            Layout.topMargin: sheet.bottomSheet ? 4 : 24
            Layout.leftMargin: 24
            text: "提醒时间"
            color: Theme.onSurface
            font.pixelSize: 20
            font.bold: true
        }

        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 200
            Layout.preferredHeight: 200

            WheelTumbler {
                id: tumbler
                objectName: "remindTumbler"
                anchors.fill: parent
                model: remindWheel.entries
                visibleItemCount: 5
                wrap: false
                onCurrentIndexChanged: remindWheel.days = currentIndex
                Keys.onReturnPressed: sheet.done(remindWheel.days)
                Keys.onEnterPressed: sheet.done(remindWheel.days)

                delegate: PlainText {
                    required property int index
                    required property string modelData
                    text: modelData
                    color: index === 0 ? Theme.onSurfaceVariant : Theme.onSurface
                    opacity: 1 - Math.abs(Tumbler.displacement) / 3
                    font.pixelSize: 18
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        DialogButton {
            objectName: "remindConfirm"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: "确定"
            fillColor: Theme.primary
            textColor: Theme.onPrimary
            onClicked: sheet.done(remindWheel.days)
        }
    }
}
