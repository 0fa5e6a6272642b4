import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra

// Picks a time of day; closes with [hour, minute], or false when cancelled.
AppDialog {
    id: dialog

    property int hour: 8
    property int minute: 0

    implicitWidth: 320

    onAboutToShow: {
        hours.currentIndex = hour
        minutes.currentIndex = minute
    }

    contentItem: ColumnLayout {
        spacing: 0

        Text {
            Layout.margins: 24
            Layout.bottomMargin: 8
            text: "选择时间"
            color: Theme.onSurface
            font.pixelSize: 18
            font.bold: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Tumbler {
                id: hours
                objectName: "hourTumbler"
                model: 24
                visibleItemCount: 3
                delegate: timeDigit
            }
            Text { text: ":"; color: Theme.onSurface; font.pixelSize: 28 }
            Tumbler {
                id: minutes
                objectName: "minuteTumbler"
                model: 60
                visibleItemCount: 3
                delegate: timeDigit
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.topMargin: 16
            spacing: 8
            DialogButton {
                objectName: "timeCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
            DialogButton {
                objectName: "timeAccept"
                text: "确定"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.done([hours.currentIndex, minutes.currentIndex])
            }
        }
    }

    Component {
        id: timeDigit
        Text {
            required property int index
            required property var modelData
            text: String(modelData).padStart(2, "0")
            color: Theme.onSurface
            opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
            font.pixelSize: 28
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
