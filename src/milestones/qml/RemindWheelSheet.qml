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
        spacing: Theme.spacingL

        PlainText {
            Layout.fillWidth: true
            Layout.topMargin: sheet.bottomSheet ? Theme.spacing2xs : Theme.spacing4xl
            Layout.leftMargin: Theme.spacing4xl
            text: "提醒时间"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitle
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
                    font.pixelSize: Theme.fontTitleSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        DialogButton {
            objectName: "remindConfirm"
            Layout.fillWidth: true
            Layout.margins: Theme.spacing2xl
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            text: "确定"
            fillColor: Theme.primary
            textColor: Theme.onPrimary
            onClicked: sheet.done(remindWheel.days)
        }
    }
}
