import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// A weather text with its icon, as the editor row shows it; nothing without a text.
RowLayout {
    id: label

    property string weather

    visible: weather !== ""
    spacing: Theme.spacing2xs

    MaterialIcon {
        name: Moods.weatherIcon(label.weather)
        size: 16
    }
    PlainText {
        objectName: "weatherText"
        text: label.weather
        textFormat: Text.PlainText
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontBodySmall
    }
}
