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
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: sheet.bottomSheet ? 4 : 24
            spacing: 12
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
                font.pixelSize: 20
                font.bold: true
            }
        }
        PlainText {
            objectName: "partnerMilestoneLine"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: sheet.details.detailLine
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            font.pixelSize: 13
        }
        PlainText {
            objectName: "partnerMilestoneDays"
            Layout.leftMargin: 24
            Layout.bottomMargin: 24
            text: sheet.details.daysLabel
            color: sheet.details.tint
            font.pixelSize: 18
            font.bold: true
        }
    }
}
