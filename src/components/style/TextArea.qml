import QtQuick
import QtQuick.Controls.Material as Material

// Material's TextArea, read by a screen reader by its hint where the screen gives it no label of its
// own: a hint that only describes the field is not read as its name.
Material.TextArea {
    Accessible.name: placeholderText
}
