import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// "在一起从哪天算起": where the count starts, setting the anniversary and, while one is set,
// going back to the pairing day.
AppSheet {
    id: sheet
    objectName: "togetherSheet"

    required property TogetherLineController controller
    // The line that opened the sheet and runs what a row chooses.
    required property Item line

    implicitWidth: 420

    // The row's choice runs once the sheet has started to close.
    onFinished: result => {
        if (result === "set")
            line.editAnniversary();
        else if (result === "clear")
            line.clearAnniversary();
    }

    component SheetRow: ItemDelegate {
        id: sheetRow
        property string iconName
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: Theme.spacingL
            MaterialIcon { name: sheetRow.iconName; size: 20; color: Theme.primary }
            PlainText {
                Layout.fillWidth: true
                text: sheetRow.text
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodyLarge
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacing2xs

        PlainText {
            Layout.fillWidth: true
            Layout.topMargin: sheet.bottomSheet ? Theme.spacing2xs : Theme.spacing4xl
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            text: "在一起从哪天算起"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
        }
        PlainText {
            objectName: "togetherStart"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingS
            text: sheet.controller.startLine
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBodySmall
        }
        SheetRow {
            objectName: "setAnniversary"
            iconName: "favorite"
            text: "设置纪念日"
            onClicked: sheet.done("set")
        }
        SheetRow {
            objectName: "clearAnniversary"
            visible: sheet.controller.hasAnniversary
            iconName: "restart_alt"
            text: "恢复按绑定日计算"
            onClicked: sheet.done("clear")
        }
        Item { Layout.preferredHeight: 16 }
    }
}
