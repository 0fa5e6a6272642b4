import QtQuick
import QtQuick.Controls.Material as Material
import Veyra.Components

// Material's Switch, flipped once by a double click: its second click would flip it back.
Material.Switch {
    onToggled: DoubleClickGuard.contentMoved()
}
