/*
 * Edits the attachments of one list item through a local copy of its paths. reload() fills that
 * copy from the item; adding and removing change it first and then write the whole list back to
 * the store. Files are discarded only after that write, because the clean-up goes by what the
 * records refer to at that time.
 */
#include "lists/item_attachment_editor.h"

#include "desktop/external_opener.h"
#include "lists/item_attachment_copies.h"
#include "platform/file_picker.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

ItemAttachmentEditor::ItemAttachmentEditor(QObject* parent) : ListItemTarget(parent) {}

void ItemAttachmentEditor::reload()
{
    const std::optional<ListItem> current = item();
    _title = current ? current->title : QString();
    _paths = current ? current->attached : QStringList();
    emit itemChanged();
    emit pathsChanged();
}

QString ItemAttachmentEditor::heading() const { return u"附件 · "_s + _title; }

QVariantList ItemAttachmentEditor::entries() const
{
    QVariantList entries;
    if (store()) {
        for (const QString& path : _paths)
            entries.append(attachmentEntry(*store(), path));
    }
    return entries;
}

void ItemAttachmentEditor::addImages() { pick(true); }

void ItemAttachmentEditor::addFile() { pick(false); }

void ItemAttachmentEditor::pick(bool images)
{
    if (!store() || _busy)
        return;
    // Held until take() has run, so a second pick cannot start while the picker is open or files
    // are being copied.
    setBusy(true);
    FilePicker::current().pick(images ? FilePicker::Kind::images : FilePicker::Kind::anyFile, images, this,
                               [this](const QStringList& picked) { take(picked); });
}

void ItemAttachmentEditor::take(const QStringList& picked)
{
    // No limit is passed, and failed copies are skipped: three picked files with one failure add
    // two paths.
    const QStringList copies = store() ? copyIntoItemAttachments(*store(), picked) : QStringList();
    if (!copies.isEmpty()) {
        _paths += copies;
        store()->setListItemAttached(listId(), itemId(), _paths);
        // Copies for an item deleted while the sheet was open belong to nothing.
        discardUnusedItemAttachments(*store(), copies);
        emit pathsChanged();
    }
    // Reached also when nothing was picked or copied; otherwise pick() would go on refusing.
    setBusy(false);
}

void ItemAttachmentEditor::remove(int index)
{
    if (!store() || index < 0 || index >= _paths.size())
        return;
    const QString removed = _paths.takeAt(index);
    emit pathsChanged();
    store()->setListItemAttached(listId(), itemId(), _paths);
    discardUnusedItemAttachments(*store(), {removed});
}

bool ItemAttachmentEditor::open(int index) const
{
    if (!store() || index < 0 || index >= _paths.size())
        return false;
    // Only the attachment folder is given to the opener, since a stored path may name a file
    // elsewhere.
    const ExternalOpener opener({store()->files().folderPath(itemAttachmentsFolder())});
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
