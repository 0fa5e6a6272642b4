import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// "已在一起 N 天" under the partner's name; a tap opens the sheet that sets the anniversary or
// goes back to counting from the pairing.
AbstractButton {
    id: line
    objectName: "togetherLine"

    readonly property alias controller: together

    visible: together.days >= 1
    implicitWidth: row.implicitWidth
    implicitHeight: visible ? row.implicitHeight : 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: "已在一起 " + together.days + " 天"

    TogetherLineController {
        id: together
        sync: Services.sync
    }

    function editTogether() {
        Sheets.openPopup(line, Qt.resolvedUrl("TogetherSheet.qml"), {controller: together, line: line});
    }
    function editAnniversary() {
        picker.openAt(together.pickerFirst, together.pickerLast, together.pickerInitial);
    }
    function clearAnniversary() {
        clearDialog.open();
    }

    onClicked: editTogether()

    contentItem: RowLayout {
        id: row
        spacing: Theme.spacing3xs
        PlainText {
            text: "已在一起 "
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
        PlainText {
            objectName: "togetherDays"
            text: together.days
            color: Theme.primary
            font.pixelSize: 19
            font.bold: true
        }
        PlainText {
            text: " 天"
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
        MaterialIcon {
            name: "edit"
            size: 14
        }
    }
    background: Rectangle {
        radius: 6
        color: "transparent"
        border.color: line.visualFocus ? Theme.primary : "transparent"
    }

    TaskDateDialog {
        id: picker
        objectName: "anniversaryPicker"
        onFinished: result => {
            if (typeof result === "string" && result.length > 0)
                together.setAnniversary(result);
        }
    }

    ConfirmDialog {
        id: clearDialog
        objectName: "clearAnniversaryDialog"
        title: "清除自定义纪念日？"
        text: "改为按绑定日计算"
        confirmText: "清除"
        onFinished: result => {
            if (result === true)
                together.clearAnniversary();
        }
    }
}
