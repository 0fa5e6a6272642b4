import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as Material

// Material's RoundButton, read by a screen reader by its text, else by its tool tip: an icon alone
// names nothing.
Material.RoundButton {
    Accessible.name: text !== "" ? text : T.ToolTip.text
}
