import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// The display settings of one milestone book: lunar labels, days passed, hiding the partner's
// milestones and how many featured ones its card shows; the couple book can also be renamed for
// both partners. Every change takes effect at once wherever the book is shown.
AppSheet {
    id: sheet

    required property MilestoneBook book
    // The couple book's name as it was when the sheet opened; a second rename starts from it.
    readonly property string bookName: _openedName
    property string _openedName: ""

    readonly property alias renameDialog: renameDialog

    objectName: "bookSettingsSheet"
    scrollControlled: true
    implicitWidth: 560
    implicitHeight: scroller.implicitHeight

    // A flipped switch ticks, then sets the book's setting of that name.
    function flip(setting, on) {
        book.selectionClick();
        book[setting] = on;
    }

    Component.onCompleted: _openedName = book.coupleBookName

    component SettingSwitch: AbstractButton {
        id: setting
        property string label
        property string note
        property bool flag
        signal switched(bool on)

        Layout.fillWidth: true
        implicitHeight: Math.max(56, texts.implicitHeight + 16)
        focusPolicy: Qt.NoFocus
        Accessible.name: label
        contentItem: RowLayout {
            spacing: Theme.spacingL
            ColumnLayout {
                id: texts
                Layout.fillWidth: true
                spacing: Theme.spacing3xs
                PlainText {
                    Layout.fillWidth: true
                    text: setting.label
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBodyLarge
                }
                PlainText {
                    Layout.fillWidth: true
                    text: setting.note
                    wrapMode: Text.Wrap
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
            }
            Switch {
                objectName: setting.objectName + "Switch"
                checked: setting.flag
                onToggled: setting.switched(checked)
            }
        }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: fields.implicitHeight + 48
        contentHeight: fields.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: fields
            x: 24
            y: sheet.bottomSheet ? 4 : 24
            width: scroller.width - 48
            spacing: Theme.spacing2xs

            PlainText {
                Layout.bottomMargin: Theme.spacingS
                text: "倒数本设置"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitle
                font.bold: true
            }
            SettingSwitch {
                objectName: "lunarSetting"
                label: "显示农历标注"
                note: "条目日期旁显示农历名，如 农历八月十五"
                flag: sheet.book.lunarLabels
                onSwitched: on => sheet.flip("lunarLabels", on)
            }
            SettingSwitch {
                objectName: "pastDaysSetting"
                label: "显示已过天数"
                note: "已过条目显示「已过 N 天」"
                flag: sheet.book.pastDays
                onSwitched: on => sheet.flip("pastDays", on)
            }
            SettingSwitch {
                objectName: "hidePartnerSetting"
                label: "隐藏 TA 的条目"
                note: "只显示我自己添加的倒数日"
                flag: sheet.book.hidePartner
                onSwitched: on => sheet.flip("hidePartner", on)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingS
                PlainText {
                    Layout.fillWidth: true
                    text: "外显条数"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontBodyLarge
                }
                PlainText {
                    objectName: "countLabel"
                    text: sheet.book.collapsedCount + " 条"
                    color: Theme.primary
                    font.pixelSize: Theme.fontBody
                }
            }
            Slider {
                objectName: "countSlider"
                Layout.fillWidth: true
                from: 1
                to: 20
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: sheet.book.collapsedCount
                onMoved: sheet.book.setCollapsedCount(value)
            }
            AbstractButton {
                id: renameRow
                objectName: "renameRow"
                visible: sheet.book.isCouple
                Layout.fillWidth: true
                implicitHeight: 60
                Accessible.name: "倒数本名称"
                contentItem: RowLayout {
                    spacing: Theme.spacingL
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            text: "倒数本名称"
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBodyLarge
                        }
                        PlainText {
                            objectName: "renameRowName"
                            Layout.fillWidth: true
                            text: sheet.bookName !== "" ? sheet.bookName : "倒数本"
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                    MaterialIcon { name: "edit"; size: 20 }
                }
                background: Rectangle {
                    radius: 12
                    color: Theme.onSurface
                    opacity: renameRow.pressed ? 0.12 : renameRow.hovered ? 0.06 : 0
                    border.width: renameRow.visualFocus ? 2 : 0
                    border.color: Theme.primary
                }
                onClicked: renameDialog.openWith(sheet.bookName)
            }
        }
    }

    AppDialog {
        id: renameDialog
        objectName: "renameDialog"
        implicitWidth: 360

        function openWith(name) {
            nameField.text = name !== "" ? name : "倒数本";
            open();
        }

        onOpened: nameField.forceActiveFocus()
        onFinished: result => {
            if (typeof result === "string" && sheet.opened)
                sheet.book.rename(result);
        }

        contentItem: ColumnLayout {
            spacing: 0
            PlainText {
                Layout.margins: Theme.spacing4xl
                Layout.bottomMargin: Theme.spacingL
                text: "倒数本名称"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            TextField {
                id: nameField
                objectName: "renameField"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                placeholderText: "如：我们的日子"
                maximumLength: 20
                color: Theme.onSurface
                placeholderTextColor: Theme.onSurfaceVariant
                onAccepted: renameDialog.done(text.trim())
            }
            PlainText {
                objectName: "renameCounter"
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: Theme.spacing4xl
                text: nameField.length + "/20"
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontLabel
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: Theme.spacing2xl
                spacing: Theme.spacingS
                DialogButton {
                    objectName: "renameCancel"
                    text: "取消"
                    textColor: Theme.primary
                    onClicked: renameDialog.done(undefined)
                }
                DialogButton {
                    objectName: "renameSave"
                    text: "保存"
                    fillColor: Theme.primary
                    textColor: Theme.onPrimary
                    onClicked: renameDialog.done(nameField.text.trim())
                }
            }
        }
    }
}
