import QtQuick
import QtQuick.Controls
import Veyra.Components

// A row of a card or a page that acts when clicked, reached by the keyboard as a button is: Tab
// stops on it (an item delegate takes no focus of its own), Space and Enter press it, and its
// ring shows while the focus came from the keyboard. A screen reader reads it by the texts it
// shows, unless it names itself.
ItemDelegate {
    focusPolicy: Qt.StrongFocus
    Accessible.name: text !== "" ? text : ShownText.of(contentItem)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing {}
}
