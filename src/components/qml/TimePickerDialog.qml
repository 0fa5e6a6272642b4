import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// Picks a time of day. It opens at the current time; "确定" closes it with "HH:MM", "取消" or a
// dismissal with no value. The wheels are the picker's only writers: they are moved to the
// starting time on each opening, so what they show is what "确定" gives.
AppDialog {
    id: dialog

    implicitWidth: 300
    defaultButton: acceptButton

    TimeOfDayPicker { id: picker }

    onAboutToShow: {
        picker.startAtNow()
        hours.currentIndex = picker.hour
        minutes.currentIndex = picker.minute
    }

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingS
            text: "选择时间"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.spacingS

            WheelTumbler {
                id: hours
                objectName: "hourTumbler"
                model: 24
                visibleItemCount: 3
                onCurrentIndexChanged: picker.hour = currentIndex
                delegate: tumblerText
            }
            PlainText {
                text: ":"
                color: Theme.onSurface
                font.pixelSize: Theme.fontHeadline
            }
            WheelTumbler {
                id: minutes
                objectName: "minuteTumbler"
                model: 60
                visibleItemCount: 3
                onCurrentIndexChanged: picker.minute = currentIndex
                delegate: tumblerText
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing2xl
            spacing: Theme.spacingS

            DialogButton {
                objectName: "timeCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.close()
            }
            DialogButton {
                id: acceptButton
                objectName: "timeAccept"
                text: "确定"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.done(picker.text)
            }
        }
    }

    Component {
        id: tumblerText
        PlainText {
            required property int index
            required property int modelData
            text: String(modelData).padStart(2, "0")
            color: Theme.onSurface
            opacity: 1 - Math.abs(Tumbler.displacement) / 2
            font.pixelSize: Theme.fontTitleLarge
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
