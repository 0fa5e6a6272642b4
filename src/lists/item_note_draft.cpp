/*
 * Edits one item's note and stages pictures for it until the draft is saved. Picked pictures are
 * copied at once and held as pending paths; saving passes them to the item, while cancelling,
 * switching target or destroying the draft discards them. A switch cancels while the old target is
 * still set, then loads the new item's title and note.
 */
#include "lists/item_note_draft.h"

#include "lists/item_attachment_copies.h"
#include "platform/file_picker.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

ItemNoteDraft::ItemNoteDraft(QObject* parent) : ListItemTarget(parent) {}

ItemNoteDraft::~ItemNoteDraft() { discardPending(); }

// Another item starts a new draft from that item's note.
void ItemNoteDraft::reload()
{
    const std::optional<ListItem> current = item();
    _title = current ? current->title : QString();
    emit itemChanged();
    setText(current ? current->note : QString());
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
    if (store()) {
        for (const QString& path : _pending)
            entries.append(attachmentEntry(*store(), path));
    }
    return entries;
}

void ItemNoteDraft::addImages()
{
    if (!store() || !canAddImages())
        return;
    // Set before the picker opens, so canAddImages() refuses a second request until takeImages()
    // clears it.
    _picking = true;
    emit pendingChanged();
    FilePicker::current().pick(FilePicker::Kind::images, true, this,
                               [this](const QStringList& picked) { takeImages(picked); });
}

void ItemNoteDraft::takeImages(const QStringList& picked)
{
    _picking = false;
    // The last argument is the room left under the limit: with 7 pending it is 2.
    if (store())
        _pending += copyIntoItemAttachments(*store(), picked, pendingLimit - _pending.size());
    emit pendingChanged();
}

void ItemNoteDraft::removePending(int index)
{
    if (index < 0 || index >= _pending.size())
        return;
    const QString removed = _pending.takeAt(index);
    if (store())
        discardUnusedItemAttachments(*store(), {removed});
    emit pendingChanged();
}

void ItemNoteDraft::save()
{
    if (!store())
        return;
    store()->setListItemNote(listId(), itemId(), _text);
    // Emptying _pending first keeps a later cancel() or the destructor from discarding copies that
    // the item has taken over.
    const QStringList pending = std::exchange(_pending, {});
    if (!pending.isEmpty()) {
        if (const std::optional<ListItem> current = item())
            store()->setListItemAttached(listId(), itemId(), current->attached + pending);
        // Copies for an item deleted while the sheet was open belong to nothing.
        discardUnusedItemAttachments(*store(), pending);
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
    if (store() && !pending.isEmpty())
        discardUnusedItemAttachments(*store(), pending);
    // Answers from the local list, since _pending is already empty here.
    return !pending.isEmpty();
}

} // namespace veyra
