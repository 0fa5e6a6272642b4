import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as Material

// Material's ToolButton, read by a screen reader by its text, else by its tool tip: an icon alone
// names nothing.
Material.ToolButton {
    Accessible.name: text !== "" ? text : T.ToolTip.text
}
