.pragma library

// The keys that open a row's pill from the keyboard, as the context menu opens on a desktop: the
// menu key, or Shift+F10 where a keyboard has none.
function opensMenu(event) {
    return event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier));
}
