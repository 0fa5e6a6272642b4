import QtQuick

// Every text the screens draw: shown as it stands, never as markup. What the partner, the server,
// another device or a file wrote must not become a picture fetched from an address, or styling.
Text {
    textFormat: Text.PlainText
}
