#include "data/app_store.h"

#include "platform/prefs_store.h"
#include "util/clock.h"
#include "util/entity_ids.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString documentKey = u"lumaren-m3:app-v2"_s;
const QString corruptBackupKey = u"lumaren-m3:app-v2:corrupt-backup"_s;
const QString tombstonesKey = u"lumaren-m3:tombstones"_s;

QStringList attachmentsOf(const QList<TrashEntry>& entries)
{
    QStringList paths;
    for (const TrashEntry& entry : entries)
        paths += entry.item.attached;
    return paths;
}

} // namespace

AppStore::AppStore(AttachmentFiles files, QObject* parent)
    : QObject(parent), _files(std::move(files)), _data(seedData())
{
}

AppStore::~AppStore() = default;

void AppStore::load(PrefsStore* prefs)
{
    _prefs = prefs;
    if (_prefs)
        _saver = std::make_unique<DocumentSaver>(_prefs, documentKey, this);
    _loadDocument();
    _migrateInboxToUnfiled();
    const QList<TrashEntry> purged = _purgeTrashEntries(_data.trash);
    _loadTombstones();
    _loadAppliedCoEdits();
    _baseline.rebuild(_data);
    _cleanupPurged(purged);
}

void AppStore::_loadDocument()
{
    _data = seedData();
    if (!_prefs)
        return;
    const QString text = _prefs->text(documentKey).valueOr(QString());
    if (text.isEmpty())
        return;
    DocumentReadNotes notes;
    if (std::optional<AppData> stored = AppData::decode(text.toUtf8(), &notes)) {
        _data = std::move(*stored);
        // Journal entries that had no day to go under: the text keeps them for the user.
        if (notes.droppedJournalMembers > 0)
            _keepBackup(text);
        return;
    }
    // An unreadable document is the user's data all the same: keep its text where nothing
    // overwrites it, and never save the initial document over it unless that copy is safe.
    const bool kept = _keepBackup(text);
    _documentState = kept ? DocumentState::unreadableKept : DocumentState::unreadableLocked;
    qWarning() << "stored document is unreadable;" << (kept ? "kept" : "could not be backed up");
}

bool AppStore::_keepBackup(const QString& text)
{
    // An earlier backup of a different text keeps its key; this one gets a key of its own.
    QString backupKey = corruptBackupKey;
    const QString earlier = _prefs->text(corruptBackupKey).valueOr(QString());
    if (!earlier.isEmpty() && earlier != text)
        backupKey = corruptBackupKey + u':' + QString::number(Clock::current().nowMs());
    QFuture<PrefsWriteResult> backup = _prefs->setText(backupKey, text);
    backup.waitForFinished();
    qWarning() << "stored document text backed up under" << backupKey;
    return backup.result().ok();
}

void AppStore::_loadTombstones()
{
    _tombs.clear();
    if (!_prefs)
        return;
    const QString text = _prefs->text(tombstonesKey).valueOr(QString());
    if (text.isEmpty())
        return;
    _tombs = decodeTimeMap(text.toUtf8()).value_or(TombstoneMap());
    pruneTombstones(_tombs);
}

void AppStore::replaceData(AppData data)
{
    _data = std::move(data);
    _migrateInboxToUnfiled();
    const QList<TrashEntry> purged = _purgeTrashEntries(_data.trash);
    _baseline.rebuild(_data);
    _changed();
    _cleanupPurged(purged);
}

void AppStore::_changed()
{
    const QList<TrashEntry> purged = _purgeTrashEntries(_data.trash);
    for (const TrashEntry& entry : purged)
        _baseline.forget(entry.item.id);
    const qint64 now = Clock::current().nowMs();
    for (const QString& key : _baseline.diffTouch(_data, now))
        _tombs.insert(key, now);
    _persistTombstones();
    emit changed();
    _persist();
    _cleanupPurged(purged);
}

void AppStore::_persistTombstones()
{
    pruneTombstones(_tombs);
    if (!_prefs)
        return;
    _prefs->setText(tombstonesKey, QString::fromUtf8(encodeTimeMap(_tombs)));
}

void AppStore::_persist()
{
    if (!_saver || _documentState == DocumentState::unreadableLocked)
        return;
    _saver->save(_data);
}

void AppStore::waitForSaves()
{
    if (_saver)
        _saver->waitForIdle();
    else if (_prefs)
        _prefs->waitForWrites();
}

QString AppStore::_genId() const { return newEntityId(); }

QList<TrashEntry> AppStore::_purgeTrashEntries(QList<TrashEntry>& trash)
{
    const qint64 now = Clock::current().nowMs();
    QList<TrashEntry> removed;
    const auto tooOld = [now](const TrashEntry& entry) { return entry.at > 0 && now - entry.at > trashAgeLimitMs; };
    for (const TrashEntry& entry : trash) {
        if (tooOld(entry))
            removed.append(entry);
    }
    trash.removeIf(tooOld);
    std::stable_sort(trash.begin(), trash.end(), [](const TrashEntry& a, const TrashEntry& b) { return a.at > b.at; });
    while (trash.size() > trashSizeLimit)
        removed.append(trash.takeAt(trashSizeLimit));
    return removed;
}

void AppStore::pruneTombstones(TombstoneMap& tombs)
{
    const qint64 oldest = Clock::current().nowMs() - tombstoneLifetimeMs;
    tombs.removeIf([oldest](const TombstoneMap::iterator& it) { return it.value() < oldest; });
}

int AppStore::compareManualSort(qint64 a, qint64 b)
{
    if (a != 0 && b != 0)
        return a < b ? -1 : (a > b ? 1 : 0);
    if (a != 0)
        return -1;
    if (b != 0)
        return 1;
    return 0;
}

void AppStore::_migrateInboxToUnfiled() { migrateInboxToUnfiled(_data); }

QSet<QString> AppStore::_referencedAttachments() const
{
    QSet<QString> paths;
    const auto addAll = [&paths](const QStringList& list) {
        for (const QString& path : list)
            paths.insert(path);
    };
    for (const auto& [key, entry] : _data.journal)
        addAll(entry.images);
    for (const JournalTrashItem& item : _data.journalTrash)
        addAll(item.entry.images);
    for (const TaskList& list : _data.lists) {
        for (const ListItem& item : list.items)
            addAll(item.attached);
    }
    for (const TrashEntry& entry : _data.trash)
        addAll(entry.item.attached);
    for (const auto& items : _data.coedits) {
        for (const ListItem& item : items)
            addAll(item.attached);
    }
    return paths;
}

void AppStore::_cleanupPurged(const QList<TrashEntry>& purged)
{
    _cleanupAttachments(attachmentsOf(purged), itemAttachmentsFolder());
}

void AppStore::_cleanupAttachments(const QStringList& paths, const QString& folder)
{
    QSet<QString> candidates;
    for (const QString& path : paths) {
        if (!path.isEmpty())
            candidates.insert(path);
    }
    if (candidates.isEmpty())
        return;
    // Runs once the current change has finished, on the document as it is then: a record that
    // took a file back in the meantime keeps it.
    QTimer::singleShot(0, this, [this, candidates, folder] {
        const ReferencedFiles referenced(_referencedAttachments());
        for (const QString& path : candidates) {
            if (!referenced.contains(path))
                _files.deleteAttachQuietly(path, folder);
        }
    });
}

void AppStore::purgeUnusedAttachments()
{
    const ReferencedFiles referenced(_referencedAttachments());
    for (const QString& folder : {journalImagesFolder(), itemAttachmentsFolder()}) {
        for (const QString& path : _files.filesIn(folder)) {
            if (!referenced.contains(path))
                _files.deleteAttachQuietly(path, folder);
        }
    }
}

} // namespace veyra
