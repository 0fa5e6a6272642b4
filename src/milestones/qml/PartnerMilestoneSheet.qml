import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// A partner's milestone, read only: its icon and title, its date, repeat, pin and reminder, and
// its countdown. It closes by dismissal.
AppSheet {
    id: sheet

    // {title, icon, tint, detailLine, daysLabel} from the row.
    property var details: ({})

    objectName: "partnerMilestoneSheet"
    implicitWidth: 480
    implicitHeight: content.implicitHeight + 48

    contentItem: ColumnLayout {
        id: content
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            Layout.topMargin: sheet.bottomSheet ? Theme.spacing2xs : Theme.spacing4xl
            spacing: Theme.spacingL
            Rectangle {
                width: 48
                height: 48
                radius: 14
                color: Qt.rgba(sheet.details.tint.r, sheet.details.tint.g, sheet.details.tint.b, 0.14)
                MaterialIcon {
                    anchors.centerIn: parent
                    name: sheet.details.icon
                    size: 26
                    color: sheet.details.tint
                }
            }
            PlainText {
                objectName: "partnerMilestoneTitle"
                Layout.fillWidth: true
                text: sheet.details.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitle
                font.bold: true
            }
        }
        PlainText {
            objectName: "partnerMilestoneLine"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            text: sheet.details.detailLine
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBodySmall
        }
        PlainText {
            objectName: "partnerMilestoneDays"
            Layout.leftMargin: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacing4xl
            text: sheet.details.daysLabel
            color: sheet.details.tint
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
        }
    }
}
