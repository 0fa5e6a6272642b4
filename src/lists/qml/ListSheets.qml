pragma Singleton
import QtQuick
import QtQuick.Controls

// Opens the list screens' sheets in the window's overlay, from a context that outlives the
// caller: a row that a tick or a merge rebuilds leaves its open sheet working. Each function
// returns the open sheet, which destroys itself once it is closed.
QtObject {
    // Loaded by their addresses: a singleton that named the module's types would import itself.
    property var _components: ({})

    function _open(context, file, properties) {
        if (!_components[file])
            _components[file] = Qt.createComponent(Qt.resolvedUrl(file));
        const popup = _components[file].createObject(context.Overlay.overlay, properties);
        popup.finished.connect(() => popup.destroy());
        popup.open();
        return popup;
    }

    function showNoteSheet(context, listId, itemId) {
        return _open(context, "ItemNoteSheet.qml", {listId: listId, itemId: itemId});
    }
    function showAttachmentSheet(context, listId, itemId) {
        return _open(context, "ItemAttachmentSheet.qml", {listId: listId, itemId: itemId});
    }
    // `initialListId`: see QuickAddForm.openingTargetId.
    function showQuickAddSheet(context, initialListId) {
        return _open(context, "QuickAddSheet.qml", {initialListId: initialListId});
    }
    function showTrashSheet(context) { return _open(context, "ListTrashSheet.qml", {}); }
    function showTemplateSheet(context) { return _open(context, "TemplateLibrarySheet.qml", {}); }
}
