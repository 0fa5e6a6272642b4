import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// The journal card as the picture shows it: 320 pixels wide, the date and weather, the title,
// the text, the mood and the name of the application. At a zoom above 1 the whole card is laid out
// that many times larger, so its text, the colour font's emoji included, is drawn at that size.
Rectangle {
    id: card

    required property JournalCardShare content

    property real zoom: 1

    readonly property color moodColor: Moods.color(content.mood)

    objectName: "journalCard"
    width: 320 * zoom
    implicitHeight: column.implicitHeight + 48 * zoom
    radius: 24 * zoom
    color: Theme.surface
    border.width: zoom
    border.color: Theme.outlineVariant

    ColumnLayout {
        id: column
        x: 24 * card.zoom
        y: 24 * card.zoom
        width: card.width - 48 * card.zoom
        spacing: Theme.spacingM * card.zoom

        RowLayout {
            Layout.fillWidth: true
            PlainText {
                objectName: "cardDate"
                Layout.fillWidth: true
                text: card.content.dateLabel
                color: Theme.primary
                font.pixelSize: Theme.fontTitleSmall * card.zoom
                font.bold: true
            }
            MaterialIcon {
                visible: card.content.weather !== ""
                name: "wb_sunny"
                size: 16 * card.zoom
                color: Theme.onSurfaceVariant
            }
            PlainText {
                objectName: "cardWeather"
                Layout.maximumWidth: 120 * card.zoom
                visible: card.content.weather !== ""
                text: card.content.weather
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontCaption * card.zoom
                elide: Text.ElideRight
            }
        }
        PlainText {
            Layout.topMargin: -6 * card.zoom
            text: card.content.weekdayLabel
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption * card.zoom
        }
        PlainText {
            objectName: "cardTitle"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXs * card.zoom
            visible: text !== ""
            text: card.content.title.trim()
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleLarge * card.zoom
            font.bold: true
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "cardText"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.content.text.trim()
            color: Theme.onSurface
            font.pixelSize: Theme.fontBodyLarge * card.zoom
            // 1.75 times the font size: a proportional height would multiply the font's own
            // line spacing, which is already well above its size for Chinese text.
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(font.pixelSize * 1.75)
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "cardMood"
            visible: card.content.mood !== ""
            implicitWidth: moodRow.implicitWidth + 24 * card.zoom
            implicitHeight: 30 * card.zoom
            radius: 15 * card.zoom
            color: Qt.rgba(card.moodColor.r, card.moodColor.g, card.moodColor.b, 0.14)
            Row {
                id: moodRow
                anchors.centerIn: parent
                spacing: Theme.spacingXs * card.zoom
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: Moods.icon(card.content.mood)
                    size: 16 * card.zoom
                    color: card.moodColor
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Moods.label(card.content.mood)
                    color: card.moodColor
                    font.pixelSize: Theme.fontBodySmall * card.zoom
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingS * card.zoom
            spacing: Theme.spacingM * card.zoom
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: card.zoom
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
            }
            PlainText {
                text: "Veyra"
                color: Theme.primary
                font.pixelSize: Theme.fontBodySmall * card.zoom
                font.bold: true
            }
        }
    }
}
