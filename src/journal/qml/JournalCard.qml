import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// The journal card as the picture shows it: 320 pixels wide, the date and weather, the title,
// the text, the mood and the name of the application.
Rectangle {
    id: card

    required property JournalCardShare content

    readonly property color moodColor: Moods.color(content.mood)

    objectName: "journalCard"
    width: 320
    implicitHeight: column.implicitHeight + 48
    radius: 24
    color: Theme.surface
    border.width: 1
    border.color: Theme.outlineVariant

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: card.width - 48
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            PlainText {
                objectName: "cardDate"
                Layout.fillWidth: true
                text: card.content.dateLabel
                color: Theme.primary
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            MaterialIcon {
                visible: card.content.weather !== ""
                name: "wb_sunny"
                size: 16
                color: Theme.onSurfaceVariant
            }
            PlainText {
                objectName: "cardWeather"
                Layout.maximumWidth: 120
                visible: card.content.weather !== ""
                text: card.content.weather
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }
        }
        PlainText {
            Layout.topMargin: -6
            text: card.content.weekdayLabel
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
        PlainText {
            objectName: "cardTitle"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXs
            visible: text !== ""
            text: card.content.title.trim()
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleLarge
            font.bold: true
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "cardText"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.content.text.trim()
            color: Theme.onSurface
            font.pixelSize: Theme.fontBodyLarge
            // 1.75 times the font size: a proportional height would multiply the font's own
            // line spacing, which is already well above its size for Chinese text.
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(font.pixelSize * 1.75)
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "cardMood"
            visible: card.content.mood !== ""
            implicitWidth: moodRow.implicitWidth + 24
            implicitHeight: 30
            radius: 15
            color: Qt.rgba(card.moodColor.r, card.moodColor.g, card.moodColor.b, 0.14)
            Row {
                id: moodRow
                anchors.centerIn: parent
                spacing: Theme.spacingXs
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: Moods.icon(card.content.mood)
                    size: 16
                    color: card.moodColor
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Moods.label(card.content.mood)
                    color: card.moodColor
                    font.pixelSize: Theme.fontBodySmall
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingS
            spacing: Theme.spacingM
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
            }
            PlainText {
                text: "Veyra"
                color: Theme.primary
                font.pixelSize: Theme.fontBodySmall
                font.bold: true
            }
        }
    }
}
