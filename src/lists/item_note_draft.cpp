#include "lists/item_note_draft.h"

#include "lists/item_attachment_copies.h"
#include "lists/list_item_lookup.h"
#include "platform/file_picker.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

ItemNoteDraft::ItemNoteDraft(QObject* parent) : QObject(parent) {}

ItemNoteDraft::~ItemNoteDraft() { discardPending(); }

void ItemNoteDraft::setStore(AppStore* store)
{
    if (_store == store)
        return;
    cancel();
    _store = store;
    reload();
}

void ItemNoteDraft::setListId(const QString& listId)
{
    if (_listId == listId)
        return;
    cancel();
    _listId = listId;
    reload();
}

void ItemNoteDraft::setItemId(const QString& itemId)
{
    if (_itemId == itemId)
        return;
    cancel();
    _itemId = itemId;
    reload();
}

// Another item starts a new draft from that item's note.
void ItemNoteDraft::reload()
{
    const std::optional<ListItem> item = _store ? listItemOf(*_store, _listId, _itemId) : std::nullopt;
    _title = item ? item->title : QString();
    emit itemChanged();
    setText(item ? item->note : QString());
}

QString ItemNoteDraft::heading() const { return u"备注 · "_s + _title; }

void ItemNoteDraft::setText(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    emit textChanged();
}

QVariantList ItemNoteDraft::pendingImages() const
{
    QVariantList entries;
    if (_store) {
        for (const QString& path : _pending)
            entries.append(attachmentEntry(*_store, path));
    }
    return entries;
}

void ItemNoteDraft::addImages()
{
    if (!_store || !canAddImages())
        return;
    _picking = true;
    emit pendingChanged();
    FilePicker::current().pick(FilePicker::Kind::images, true, this,
                               [this](const QStringList& picked) { takeImages(picked); });
}

void ItemNoteDraft::takeImages(const QStringList& picked)
{
    _picking = false;
    if (_store)
        _pending += copyIntoItemAttachments(*_store, picked, pendingLimit - _pending.size());
    emit pendingChanged();
}

void ItemNoteDraft::removePending(int index)
{
    if (index < 0 || index >= _pending.size())
        return;
    const QString removed = _pending.takeAt(index);
    if (_store)
        discardUnusedItemAttachments(*_store, {removed});
    emit pendingChanged();
}

void ItemNoteDraft::save()
{
    if (!_store)
        return;
    _store->setListItemNote(_listId, _itemId, _text);
    const QStringList pending = std::exchange(_pending, {});
    if (!pending.isEmpty()) {
        if (const std::optional<ListItem> item = listItemOf(*_store, _listId, _itemId))
            _store->setListItemAttached(_listId, _itemId, item->attached + pending);
        // Copies for an item deleted while the sheet was open belong to nothing.
        discardUnusedItemAttachments(*_store, pending);
        emit pendingChanged();
    }
}

void ItemNoteDraft::cancel()
{
    if (discardPending())
        emit pendingChanged();
}

bool ItemNoteDraft::discardPending()
{
    const QStringList pending = std::exchange(_pending, {});
    if (_store && !pending.isEmpty())
        discardUnusedItemAttachments(*_store, pending);
    return !pending.isEmpty();
}

} // namespace veyra
