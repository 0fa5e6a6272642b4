#include "data/app_store.h"

#include "util/clock.h"
#include "util/dates.h"

#include <algorithm>

namespace veyra {

namespace {

// The journal key of the entry an id names: a further entry by its own id, a day's first entry
// by its date key. The first match in journal order counts.
std::optional<QString> journalKeyById(const Journal& journal, const QString& id)
{
    // No entry has an empty id of its own to be named by.
    if (id.isEmpty())
        return std::nullopt;
    for (const auto& [key, entry] : journal) {
        if (entry.id == id || (entry.id.isEmpty() && entry.date == id))
            return key;
    }
    return std::nullopt;
}

} // namespace

QList<JournalEntry> AppStore::journalEntriesOn(QDate day) const
{
    const QString first = dateKey(day);
    const QString furtherPrefix = first + u'#';
    QList<JournalEntry> entries;
    if (const JournalEntry* entry = _data.journal.find(first))
        entries.append(*entry);
    QList<JournalEntry> further;
    for (const auto& [key, entry] : _data.journal) {
        if (key.startsWith(furtherPrefix))
            further.append(entry);
    }
    // By id, the time each was made in base 36, so that an entry restored from the trash keeps
    // its number whatever order the document holds them in.
    std::stable_sort(further.begin(), further.end(), [](const JournalEntry& a, const JournalEntry& b) {
        return a.id.size() != b.id.size() ? a.id.size() < b.id.size() : a.id < b.id;
    });
    return entries + further;
}

std::optional<JournalEntry> AppStore::journalEntryById(const QString& id) const
{
    const std::optional<QString> key = journalKeyById(_data.journal, id);
    return key ? std::optional<JournalEntry>(*_data.journal.find(*key)) : std::nullopt;
}

void AppStore::saveJournal(QDate day, const QString& title, const QString& text, std::optional<Mood> mood,
                           const std::optional<QString>& weather)
{
    if (!day.isValid())
        return;
    const QString key = dateKey(day);
    JournalEntry* entry = _data.journal.find(key);
    const bool nothingWritten = title.trimmed().isEmpty() && text.trimmed().isEmpty() && !mood;
    _touchJournal(key);
    if (nothingWritten && (!entry || entry->images.isEmpty())) {
        _data.journal.remove(key);
        _changed();
        return;
    }
    if (!entry) {
        // The change step stamps the new entry.
        _data.journal.insert(
            key, JournalEntry{
                     .date = key, .title = title, .text = text, .mood = mood, .weather = weather.value_or(QString())});
    } else {
        entry->title = title;
        entry->text = text;
        entry->mood = mood;
        if (weather)
            entry->weather = *weather;
    }
    _changed();
}

void AppStore::addJournalEntry(JournalEntry entry)
{
    if (entry.id.isEmpty())
        return;
    const QString key = journalKeyOf(entry);
    if (entry.updatedAt < 1) {
        // The change step stamps the entry if it differs from the one it replaces; an unchanged
        // replacement keeps that entry's stamp, so it does not count as a newer edit elsewhere.
        const JournalEntry* replaced = _data.journal.find(key);
        entry.updatedAt = replaced ? replaced->updatedAt : 0;
    }
    _data.journal.insert(key, std::move(entry));
    _touchJournal(key);
    _changed();
}

void AppStore::updateJournalEntry(const QString& id, const QString& title, const QString& text,
                                  std::optional<Mood> mood, bool shared, const std::optional<QString>& weather)
{
    const std::optional<QString> key = journalKeyById(_data.journal, id);
    if (!key)
        return;
    JournalEntry* entry = _data.journal.find(*key);
    entry->title = title;
    entry->text = text;
    entry->mood = mood;
    entry->shared = shared;
    if (weather)
        entry->weather = *weather;
    // The change step stamps the entry only when a value really changed: an update that writes
    // the same values must not win over a real edit on another device.
    if (!entry->id.isEmpty() && entry->isEmpty())
        _data.journal.remove(*key);
    _touchJournal(*key);
    _changed();
}

std::optional<QString> AppStore::deleteJournalEntry(const QString& id)
{
    const std::optional<QString> key = journalKeyById(_data.journal, id);
    if (!key)
        return std::nullopt;
    // A blank entry holds nothing to restore, and in the trash it would push out real ones.
    const JournalEntry& entry = *_data.journal.find(*key);
    const QStringList released = entry.isEmpty() ? QStringList() : _trashJournal(*key, entry);
    _data.journal.remove(*key);
    _touchJournal(*key);
    _changed();
    _cleanupAttachments(released, journalImagesFolder());
    return key;
}

QStringList AppStore::_trashJournal(const QString& key, const JournalEntry& entry)
{
    QStringList released;
    QList<JournalTrashItem>& trash = _data.journalTrash;
    trash.removeIf([&](const JournalTrashItem& item) {
        if (item.key != key)
            return false;
        released += item.entry.images;
        return true;
    });
    trash.prepend(JournalTrashItem{.key = key, .entry = entry, .at = Clock::current().nowMs()});
    while (trash.size() > journalTrashSizeLimit)
        released += trash.takeLast().entry.images;
    return released;
}

bool AppStore::restoreJournalTrash(const QString& key)
{
    QList<JournalTrashItem>& trash = _data.journalTrash;
    const auto item
        = std::find_if(trash.begin(), trash.end(), [&key](const JournalTrashItem& i) { return i.key == key; });
    if (item == trash.end() || _data.journal.contains(key))
        return false;
    JournalEntry entry = item->entry;
    trash.erase(item);
    if (_tombs.remove(journalEntityKey(key)))
        _tombstonesChanged();
    // Back under a key the baseline no longer holds: the change step stamps it as new.
    _data.journal.insert(key, std::move(entry));
    _touchJournal(key);
    _changed();
    return true;
}

void AppStore::setJournalImages(const QString& key, const QStringList& paths)
{
    if (JournalEntry* entry = _data.journal.find(key)) {
        entry->images = paths;
    } else {
        if (paths.isEmpty())
            return;
        // "date#id" names a further entry; a key starting with "#" is taken whole as a date.
        const qsizetype hash = key.indexOf(u'#');
        const bool further = hash > 0;
        _data.journal.insert(key, JournalEntry{.date = further ? key.left(hash) : key,
                                               .id = further ? key.mid(hash + 1) : QString(),
                                               .images = paths});
    }
    _touchJournal(key);
    _changed();
}

void AppStore::setJournalSharedById(const QString& id, bool shared)
{
    const std::optional<QString> key = journalKeyById(_data.journal, id);
    if (!key)
        return;
    _data.journal.find(*key)->shared = shared;
    _touchJournal(*key);
    _changed();
}

} // namespace veyra
