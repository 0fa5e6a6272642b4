import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// The milestone as the book will show it once saved, drawn from the edit form's values.
Rectangle {
    id: card

    required property MilestoneEditForm form

    readonly property color tone: form.tint

    implicitHeight: row.implicitHeight + 28
    radius: 18
    color: Qt.rgba(tone.r, tone.g, tone.b, form.highlight ? 0.16 : 0.08)
    border.width: form.highlight ? 1.5 : 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, form.highlight ? 0.7 : 0.35)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingXl
        spacing: Theme.spacingL

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 12
            color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.16)
            MaterialIcon {
                anchors.centerIn: parent
                name: card.form.previewIcon
                size: 22
                color: card.tone
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing3xs
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing2xs
                PlainText {
                    objectName: "previewTitle"
                    Layout.fillWidth: true
                    // Whole pixels: the layout rounds the width down, which would cut a name that fits.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: card.form.previewTitle
                    textFormat: Text.PlainText
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontSubtitle
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                MaterialIcon {
                    visible: card.form.pinned
                    name: "push_pin"
                    size: 14
                    color: card.tone
                }
                Item { Layout.fillWidth: true }
            }
            PlainText {
                objectName: "previewLine"
                Layout.fillWidth: true
                text: card.form.previewLine
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }
        }
        PlainText {
            objectName: "previewDays"
            text: card.form.previewDays
            color: card.tone
            font.pixelSize: Theme.fontBodyLarge
            font.bold: true
        }
    }
}
