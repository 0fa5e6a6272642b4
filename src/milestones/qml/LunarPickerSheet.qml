import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// Chooses a lunar month and day of one lunar year. openAt(year, month, day) opens it (a negative
// month is the leap month); it closes with {month, day, leap}, or with nothing when dismissed.
AppSheet {
    id: sheet

    readonly property alias picker: lunarPicker

    function openAt(year, month, day) {
        lunarPicker.open(year, month, day)
        open()
    }

    scrollControlled: true
    implicitWidth: 560

    LunarPicker { id: lunarPicker }

    component FieldLabel: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontCaption
        font.weight: Font.DemiBold
    }

    contentItem: ColumnLayout {
        spacing: 0

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: fields.implicitHeight
            contentHeight: fields.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            ColumnLayout {
                id: fields
                x: 24
                width: scroller.width - 48
                spacing: Theme.spacingM

                PlainText {
                    objectName: "lunarTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: sheet.bottomSheet ? Theme.spacing2xs : Theme.spacing4xl
                    text: lunarPicker.title
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                }
                PlainText {
                    objectName: "lunarNotice"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: lunarPicker.notice
                    color: Theme.error
                    font.pixelSize: Theme.fontBodySmall
                    wrapMode: Text.Wrap
                }
                FieldLabel { text: "月" }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    Repeater {
                        model: lunarPicker.months
                        delegate: FormChip {
                            required property var modelData
                            objectName: "lunarMonth" + modelData.month
                            text: modelData.label
                            selected: lunarPicker.month === modelData.month
                            onClicked: lunarPicker.pickMonth(modelData.month)
                        }
                    }
                }
                FieldLabel { text: "日" }
                Flow {
                    objectName: "lunarDays"
                    Layout.fillWidth: true
                    Layout.bottomMargin: Theme.spacingS
                    spacing: Theme.spacingS
                    Repeater {
                        model: lunarPicker.dayNames
                        delegate: FormChip {
                            required property string modelData
                            required property int index
                            objectName: "lunarDay" + (index + 1)
                            implicitWidth: 52
                            text: modelData
                            selected: lunarPicker.day === index + 1
                            onClicked: lunarPicker.pickDay(index + 1)
                        }
                    }
                }
            }
        }

        DialogButton {
            objectName: "lunarConfirm"
            Layout.fillWidth: true
            Layout.margins: Theme.spacing2xl
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            text: lunarPicker.confirmLabel
            enabled: lunarPicker.canConfirm
            opacity: enabled ? 1 : 0.38
            fillColor: Theme.primary
            textColor: Theme.onPrimary
            onClicked: sheet.done({month: lunarPicker.month, day: lunarPicker.day, leap: lunarPicker.month < 0})
        }
    }
}
