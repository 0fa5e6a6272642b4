import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import Veyra.Partner

// One person's week: the label, a wavy bar filled to done ÷ total, and "done/total", marked when
// nothing proves the partner's count.
RowLayout {
    id: row

    property string label
    property int done: 0
    property int total: 0
    property color color: Theme.primary
    // The count comes from a partner snapshot nothing proves.
    property bool unverified: false

    spacing: Theme.spacingM

    PlainText {
        Layout.preferredWidth: 48
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.onSurface
        font.pixelSize: Theme.fontBodySmall
    }
    M3EWavyProgress {
        Layout.fillWidth: true
        implicitHeight: 8
        color: row.color
        value: row.total < 1 ? 0 : row.done / row.total
    }
    TaBadge {
        visible: row.unverified
        unverified: true
    }
    PlainText {
        objectName: "weekCount"
        text: row.done + "/" + row.total
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontBodySmall
    }
}
