import QtQuick
import Veyra.Theme

// An icon of the installed icon font, chosen by its name (the font's ligature). A screen reader
// passes over it: its text is the ligature's name, and its control names itself.
Text {
    property string name
    property real size: 24
    readonly property bool isIcon: true

    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    color: Theme.onSurfaceVariant
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    Accessible.ignored: true
}
