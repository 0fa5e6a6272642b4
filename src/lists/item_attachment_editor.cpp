#include "lists/item_attachment_editor.h"

#include "desktop/external_opener.h"
#include "lists/item_attachment_copies.h"
#include "lists/list_item_lookup.h"
#include "platform/file_picker.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

ItemAttachmentEditor::ItemAttachmentEditor(QObject* parent) : QObject(parent) {}

void ItemAttachmentEditor::setStore(AppStore* store)
{
    if (_store == store)
        return;
    _store = store;
    reload();
}

void ItemAttachmentEditor::setListId(const QString& listId)
{
    if (_listId == listId)
        return;
    _listId = listId;
    reload();
}

void ItemAttachmentEditor::setItemId(const QString& itemId)
{
    if (_itemId == itemId)
        return;
    _itemId = itemId;
    reload();
}

void ItemAttachmentEditor::reload()
{
    const std::optional<ListItem> item = _store ? listItemOf(*_store, _listId, _itemId) : std::nullopt;
    _title = item ? item->title : QString();
    _paths = item ? item->attached : QStringList();
    emit itemChanged();
    emit pathsChanged();
}

QString ItemAttachmentEditor::heading() const { return u"附件 · "_s + _title; }

QVariantList ItemAttachmentEditor::entries() const
{
    QVariantList entries;
    if (_store) {
        for (const QString& path : _paths)
            entries.append(attachmentEntry(*_store, path));
    }
    return entries;
}

void ItemAttachmentEditor::addImages() { pick(true); }

void ItemAttachmentEditor::addFile() { pick(false); }

void ItemAttachmentEditor::pick(bool images)
{
    if (!_store || _busy)
        return;
    setBusy(true);
    FilePicker::current().pick(images ? FilePicker::Kind::images : FilePicker::Kind::anyFile, images, this,
                               [this](const QStringList& picked) { take(picked); });
}

void ItemAttachmentEditor::take(const QStringList& picked)
{
    const QStringList copies = _store ? copyIntoItemAttachments(*_store, picked) : QStringList();
    if (!copies.isEmpty()) {
        _paths += copies;
        _store->setListItemAttached(_listId, _itemId, _paths);
        // Copies for an item deleted while the sheet was open belong to nothing.
        discardUnusedItemAttachments(*_store, copies);
        emit pathsChanged();
    }
    setBusy(false);
}

void ItemAttachmentEditor::remove(int index)
{
    if (!_store || index < 0 || index >= _paths.size())
        return;
    const QString removed = _paths.takeAt(index);
    emit pathsChanged();
    _store->setListItemAttached(_listId, _itemId, _paths);
    discardUnusedItemAttachments(*_store, {removed});
}

bool ItemAttachmentEditor::open(int index) const
{
    if (!_store || index < 0 || index >= _paths.size())
        return false;
    const ExternalOpener opener({_store->files().folderPath(itemAttachmentsFolder())});
    return opener.openExternally(_paths.at(index));
}

void ItemAttachmentEditor::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

} // namespace veyra
