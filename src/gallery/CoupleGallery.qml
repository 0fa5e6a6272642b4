import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// The couple screens over the engine's seeded state: the fingerprint line over the message
// board while paired, the unbound view otherwise. At most 900 logical pixels wide, centred.
ApplicationWindow {
    id: window
    title: "Veyra"
    width: 420
    height: 820
    visible: true

    font.family: "Noto Sans CJK SC"
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    color: Theme.pageBackground

    TransientLayer {}

    BoardSession {
        id: session
        sync: Services.sync
    }
    UnboundViewController {
        id: unbound
        sync: Services.sync
    }

    Item {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.spacingS
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)

        ColumnLayout {
            visible: Services.sync.coupleStatus === "bound"
            anchors.fill: parent
            spacing: 0
            PairFingerprintLine {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing2xl
                Layout.rightMargin: Theme.spacingS
            }
            MessageBoard {
                Layout.fillWidth: true
                Layout.fillHeight: true
                session: session
            }
        }
        UnboundView {
            visible: Services.sync.coupleStatus !== "bound"
            anchors.fill: parent
            controller: unbound
        }
    }
}
