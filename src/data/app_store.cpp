/*
 * Keeps the user document in memory, loads it from the preferences store, and carries each change
 * from edit to save. An operation edits `_data` and notes what it touched, or takes
 * `mutableData()`; `_changed` then compares that with `_baseline`, stamps differences, turns
 * vanished records into tombstones, emits `changed` and asks the saver for a write. `load` and
 * `replaceData` instead rebuild the baseline from the new document, so that its content does not
 * count as an edit. Attachment files are deleted later from the event loop, after a fresh look at
 * what the document still refers to.
 */
#include "data/app_store.h"

#include "data/store_logging.h"
#include "data/store_records.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "util/clock.h"
#include "util/entity_ids.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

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

// The saver reads the document and the maps while it flushes: it goes first.
AppStore::~AppStore() { _saver.reset(); }

// The order matters. The inbox migration and the trash purge come before `_rebaseline`, so neither
// shows up as a difference in the first change step. The purged entries are kept aside until the
// end because their attachment files can only be judged against the finished document.
void AppStore::load(PrefsStore* prefs)
{
    _prefs = prefs;
    _readOnly = _prefs && !_prefs->isReady();
    if (_prefs && !_readOnly) {
        _saver = std::make_unique<DocumentSaver>(
            _prefs, DocumentSaver::Keys{prefsKeys::document, prefsKeys::tombstones},
            [this] {
                // Read from the members each time the saver calls, so a save takes the document as
                // it is at that moment. The step number travels with it.
                return SaveSnapshot{_changeSteps, _data, _tombs, _tombsVersion};
            },
            this);
        _saver->setRetryDelays(_retryDelays);
        connect(_saver.get(), &DocumentSaver::saved, this, &AppStore::saved);
        connect(_saver.get(), &DocumentSaver::stateChanged, this, &AppStore::saveStateChanged);
    }
    _loadDocument();
    _migrateInboxToUnfiled();
    const QList<TrashEntry> purged = _purgeTrashEntries(_data.trash);
    _loadTombstones();
    _loadAppliedCoEdits();
    _rebaseline();
    _cleanupPurged(purged);
}

void AppStore::_loadDocument()
{
    // Every early return below, and a failed decode, leaves this initial document in place.
    _data = seedData();
    if (!_prefs)
        return;
    const PrefsRead<QByteArray> stored = _prefs->utf8Text(prefsKeys::document);
    // Empty text counts as nothing stored, not as damage: the state stays `readable` and no backup
    // is made.
    if (stored.isAbsent() || (stored.hasValue() && stored.value().isEmpty()))
        return;
    // A read that is neither absent nor holds text skips the decoding and ends in
    // `_keepUnreadableDocument`, as does text that `decode` refuses.
    if (stored.hasValue()) {
        DocumentReadNotes notes;
        if (std::optional<AppData> document = AppData::decode(stored.value(), &notes)) {
            _data = std::move(*document);
            // What could not be read as a record is still the user's: the stored text keeps it.
            if (notes.leftOutAnything())
                _backUpDocument(stored);
            return;
        }
    }
    _keepUnreadableDocument(stored);
}

void AppStore::_keepUnreadableDocument(const PrefsRead<QByteArray>& stored)
{
    // An unreadable document is the user's data all the same, also a value of another kind than
    // text: keep it where nothing overwrites it, and never save the initial document over it
    // unless that copy is safe.
    const bool kept = _backUpDocument(stored);
    _documentState = kept ? DocumentState::unreadableKept : DocumentState::unreadableLocked;
    qCWarning(lcStore) << "stored document is unreadable;" << (kept ? "kept" : "could not be backed up");
}

bool AppStore::_backUpDocument(const PrefsRead<QByteArray>& stored)
{
    // An earlier backup of a different value keeps its key; this one gets a key of its own.
    QString backupKey = prefsKeys::corruptBackup;
    // The plain backup key is used when it is free or already holds this same text, so loading the
    // same damaged document repeatedly does not pile up copies. Otherwise the time is appended: at
    // 5000 ms the key ends in ":5000". A stored value that is not text never compares as equal, so
    // it gets its own key whenever the plain one is taken.
    const PrefsRead<QByteArray> earlier = _prefs->utf8Text(prefsKeys::corruptBackup);
    const bool earlierIsEmpty = earlier.isAbsent() || (earlier.hasValue() && earlier.value().isEmpty());
    const bool sameAsEarlier = earlier.hasValue() && stored.hasValue() && earlier.value() == stored.value();
    if (!earlierIsEmpty && !sameAsEarlier)
        backupKey = QString(prefsKeys::corruptBackup) + u':' + QString::number(Clock::current().nowMs());
    QFuture<PrefsWriteResult> backup = _prefs->copy(prefsKeys::document, backupKey);
    // Blocks on purpose: the result decides whether later saves may overwrite the stored document,
    // so it has to be known before the first change step.
    backup.waitForFinished();
    const bool kept = backup.result().ok();
    qCWarning(lcStore) << "stored document" << (kept ? "backed up under" : "could not be backed up to") << backupKey;
    return kept;
}

void AppStore::_loadTombstones()
{
    _tombs.clear();
    if (_prefs) {
        const QByteArray text = _prefs->utf8Text(prefsKeys::tombstones).valueOr(QByteArray());
        if (!text.isEmpty())
            _tombs = decodeTombstones(text).value_or(TombstoneMap());
    }
    const qsizetype stored = _tombs.size();
    pruneTombstones(_tombs);
    _oldestTomb = _tombs.isEmpty() ? 0 : *std::min_element(_tombs.cbegin(), _tombs.cend());
    // What is stored counts as saved; a map that lost entries to pruning differs from it.
    if (_tombs.size() != stored)
        ++_tombsVersion;
}

// Requests no save itself; the new map goes out with the save of a later change step, such as the
// one `replaceData` runs.
void AppStore::setTombs(TombstoneMap tombs)
{
    _tombs = std::move(tombs);
    _tombstonesChanged();
}

void AppStore::_tombstonesChanged()
{
    // The version and the earliest time must follow every edit of `_tombs`; a stale `_oldestTomb`
    // would make `_pruneExpiredTombstones` skip entries that are due.
    ++_tombsVersion;
    _oldestTomb = _tombs.isEmpty() ? 0 : *std::min_element(_tombs.cbegin(), _tombs.cend());
}

void AppStore::_rebaseline()
{
    _baseline.rebuild(_data);
    _touched.clear();
    _wholeDocumentWritten = false;
}

// With the baseline rebuilt and nothing touched, the change step finds nothing to stamp or bury.
// It still runs, to notify and save, and an empty touched list makes it report every kind and no
// particular tasks.
void AppStore::replaceData(AppData data)
{
    _data = std::move(data);
    _migrateInboxToUnfiled();
    const QList<TrashEntry> purged = _purgeTrashEntries(_data.trash);
    _rebaseline();
    _changed();
    _cleanupPurged(purged);
}

void AppStore::replaceDataWithTombstones(AppData data)
{
    // Going through `mutableData()` sets the flag that makes `_changed` compare the whole
    // document. Assigning `_data` directly would leave the step with no touched records, and so no
    // stamps and no tombstones.
    mutableData() = std::move(data);
    _migrateInboxToUnfiled();
    _changed();
}

void AppStore::_changed()
{
    ++_changeSteps;
    // The purge removes entries that no operation named. Forgetting them in the baseline keeps the
    // comparison below from taking them for deletions, and `Kind::lists` is added so that list
    // listeners hear of it even when the step touched only a task.
    const QList<TrashEntry> purged = _purgeTrashEntries(_data.trash);
    for (const TrashEntry& entry : purged)
        _baseline.forget<ListItem>(entry.item.id);
    // One time serves the whole step, so its stamps and tombstones agree.
    const qint64 now = Clock::current().nowMs();
    Kinds kinds = _wholeDocumentWritten ? everyKind : _touchedKinds();
    if (!purged.isEmpty())
        kinds |= Kind::lists;
    std::optional<QSet<QString>> stepTasks = _wholeDocumentWritten ? std::nullopt : _touchedTasks();
    const QStringList vanished = _wholeDocumentWritten ? _baseline.diffTouch(_data, now) : _diffTouched(now);
    _wholeDocumentWritten = false;
    // Cleared before `changed` is emitted: a listener that runs an operation of its own starts
    // with an empty list. The kinds and task ids above had to be taken before this.
    _touched.clear();
#ifndef NDEBUG
    // An operation that changed an entity without telling would leave it unstamped.
    if (const QStringList missed = _baseline.disagreements(_data); !missed.isEmpty())
        qFatal("change step missed entities: %s", qPrintable(missed.join(u", "_s)));
#endif
    for (const QString& key : vanished)
        _tombs.insert(key, now);
    if (!vanished.isEmpty())
        _tombstonesChanged();
    // Comes after the new tombstones are in, since it relies on `_oldestTomb` being up to date.
    _pruneExpiredTombstones(now);
    // A listener may run a step of its own, which names its own tasks; those after it see these.
    const std::optional<QSet<QString>> outerStep = std::exchange(_stepTasks, std::move(stepTasks));
    emit changed(kinds);
    _stepTasks = outerStep;
    _persist();
    _cleanupPurged(purged);
}

QStringList AppStore::_diffTouched(qint64 now)
{
    QStringList vanished;
    // A null pointer still carries its record type, which selects the `vanish` to call. Only keys
    // for which `vanish` returns true become tombstones.
    const auto touchOrVanish = [&](const QString& key, auto* record) {
        if (record)
            _baseline.touch(key, *record, now);
        else if (_baseline.vanish<std::remove_pointer_t<decltype(record)>>(key))
            vanished.append(key);
    };
    for (const Touched& touched : std::as_const(_touched)) {
        switch (touched.kind) {
        case Touched::task: touchOrVanish(touched.id, _findTask(touched.id)); break;
        case Touched::list: touchOrVanish(touched.id, _findList(touched.id)); break;
        // An item whose list is gone counts as vanished too. An item just moved to the trash has
        // to be told as `trashItem`, since here it would no longer be found.
        case Touched::listItem: {
            TaskList* list = _findList(touched.listId);
            touchOrVanish(touched.id, list ? store::findById(list->items, touched.id) : nullptr);
            break;
        }
        case Touched::trashItem: {
            const auto entry = std::find_if(_data.trash.begin(), _data.trash.end(),
                                            [&](const TrashEntry& e) { return e.item.id == touched.id; });
            touchOrVanish(touched.id, entry == _data.trash.end() ? nullptr : &entry->item);
            break;
        }
        case Touched::habit: touchOrVanish(touched.id, _findHabit(touched.id)); break;
        case Touched::milestone: touchOrVanish(touched.id, _findMilestone(touched.id)); break;
        case Touched::journal: touchOrVanish(journalEntityKey(touched.id), _data.journal.find(touched.id)); break;
        }
    }
    return vanished;
}

AppStore::Kinds AppStore::_touchedKinds() const
{
    if (_touched.isEmpty())
        return everyKind;
    Kinds kinds;
    for (const Touched& touched : _touched) {
        switch (touched.kind) {
        case Touched::task: kinds |= Kind::tasks; break;
        case Touched::list:
        case Touched::listItem:
        case Touched::trashItem: kinds |= Kind::lists; break;
        case Touched::habit: kinds |= Kind::habits; break;
        case Touched::milestone: kinds |= Kind::milestones; break;
        case Touched::journal: kinds |= Kind::journal; break;
        }
    }
    return kinds;
}

// An empty set and no set differ: a step that touched only a habit gives an empty set, meaning no
// task changed, while no set means any task may have.
std::optional<QSet<QString>> AppStore::_touchedTasks() const
{
    if (_touched.isEmpty())
        return std::nullopt;
    QSet<QString> tasks;
    for (const Touched& touched : _touched) {
        if (touched.kind == Touched::task)
            tasks.insert(touched.id);
    }
    return tasks;
}

// The unused list id lets `_reorderIn` make the same call for tasks, items and habits.
void AppStore::_touchEach(const QList<PlanTask*>& tasks, const QString&)
{
    for (const PlanTask* task : tasks)
        _touchTask(task->id);
}

void AppStore::_touchEach(const QList<ListItem*>& items, const QString& listId)
{
    for (const ListItem* item : items)
        _touchItem(listId, item->id);
}

void AppStore::_touchEach(const QList<Habit*>& habits, const QString&)
{
    for (const Habit* habit : habits)
        _touchHabit(habit->id);
}

void AppStore::_pruneExpiredTombstones(qint64 now)
{
    // Pruning looks at the whole map only when its oldest entry has expired.
    if (_tombs.isEmpty() || _oldestTomb >= now - tombstoneLifetimeMs)
        return;
    pruneTombstones(_tombs);
    _tombstonesChanged();
}

void AppStore::_persist()
{
    // A read-only or absent store has no saver. A locked document does have one, so it needs the
    // second test to keep the stored value from being overwritten.
    if (!_saver || _documentState == DocumentState::unreadableLocked)
        return;
    _saver->requestSave();
}

bool AppStore::waitForSaves()
{
    // Nothing can be written here, so the answer is true only if no change step has run and
    // nothing is lost.
    if (saveState() == SaveState::readOnly)
        return _changeSteps == 0;
    if (_saver)
        return _saver->flush();
    if (_prefs)
        _prefs->waitForWrites();
    return true;
}

AppStore::SaveState AppStore::saveState() const
{
    // A document that could not be read nor backed up is never saved over.
    if (_readOnly || _documentState == DocumentState::unreadableLocked)
        return SaveState::readOnly;
    if (!_saver)
        return SaveState::durable;
    if (_saver->isFailing())
        return SaveState::failing;
    return _saver->isBusy() ? SaveState::saving : SaveState::durable;
}

QString AppStore::saveErrorText() const
{
    switch (saveState()) {
    case SaveState::failing: return u"无法保存数据，正在重试"_s;
    case SaveState::readOnly:
        return _documentState == DocumentState::unreadableLocked
                   ? u"已存的数据无法读取；为免覆盖原数据，本次的更改不会被保存"_s
                   : u"数据文件无法写入，更改将在退出时另存一份，下次启动时恢复"_s;
    case SaveState::durable:
    case SaveState::saving: break;
    }
    return {};
}

QString AppStore::_genId() const { return newEntityId(); }

QList<TrashEntry> AppStore::_purgeTrashEntries(QList<TrashEntry>& trash)
{
    const qint64 now = Clock::current().nowMs();
    QList<TrashEntry> removed;
    // An entry without a time (0) never expires by age, but it sorts behind the dated ones and so
    // is among the first to go when the trash is over its size.
    const auto tooOld = [now](const TrashEntry& entry) { return entry.at > 0 && now - entry.at > trashAgeLimitMs; };
    for (const TrashEntry& entry : trash) {
        if (tooOld(entry))
            removed.append(entry);
    }
    trash.removeIf(tooOld);
    std::stable_sort(trash.begin(), trash.end(), [](const TrashEntry& a, const TrashEntry& b) { return a.at > b.at; });
    // Works on the sorted list, so the oldest go: with 32 entries left, index 30 is taken twice
    // and 30 remain.
    while (trash.size() > trashSizeLimit)
        removed.append(trash.takeAt(trashSizeLimit));
    return removed;
}

void AppStore::pruneTombstones(TombstoneMap& tombs)
{
    // The comparison is strict, so a tombstone exactly at the limit stays;
    // `_pruneExpiredTombstones` uses the same bound.
    const qint64 oldest = Clock::current().nowMs() - tombstoneLifetimeMs;
    tombs.removeIf([oldest](const TombstoneMap::iterator& it) { return it.value() < oldest; });
}

int AppStore::compareManualSort(qint64 a, qint64 b)
{
    // Compares instead of subtracting, which could overflow for extreme places. For example (10,
    // 20) gives -1, (0, 20) gives 1 because an unplaced record goes last, and (0, 0) gives 0.
    if (a != 0 && b != 0)
        return a < b ? -1 : (a > b ? 1 : 0);
    if (a != 0)
        return -1;
    if (b != 0)
        return 1;
    return 0;
}

void AppStore::_migrateInboxToUnfiled() { migrateInboxToUnfiled(_data); }

// Both trashes and the pending co-edits count as references, because a trashed record can be
// restored and must find its files again.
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

// Starts from the files on disk, not from a list of candidates, and deletes at once. A newly
// stored file must therefore already be named by a record when this runs, or it is removed.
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
