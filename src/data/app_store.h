#pragma once

#include "data/app_data.h"
#include "data/document_saver.h"
#include "data/entity_baseline.h"
#include "data/list_template.h"
#include "data/position_hints.h"
#include "data/tombstone_map.h"
#include "platform/prefs_value.h"
#include "util/attachments.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <limits>
#include <memory>
#include <array>
#include <optional>

namespace veyra {

class PrefsStore;

// The single owner of the user document and its tombstones. Every operation that changes the
// document ends with one change step (`_changed`): purge the item trash, stamp what changed,
// record tombstones for what vanished, notify, save, and delete attachment files nothing refers
// to any more. Listeners of `changed` run synchronously, in the order they connected.
//
// Operations tell the change step which entities they touched, so that it compares and stamps
// only those; a document written wholesale (`mutableData`, `replaceData`) is compared whole.
//
// Screens and the sync engine read `data()` and call operations with ids; nobody keeps a pointer
// or reference into the document across a change.
class AppStore : public QObject {
    Q_OBJECT
    // Whether the stored document could not be read at load; the screens tell the user.
    Q_PROPERTY(DocumentState documentState READ documentState CONSTANT)
    // Whether every change is durable, a save is on its way, or saving fails (and is retried).
    Q_PROPERTY(SaveState saveState READ saveState NOTIFY saveStateChanged)
    // What to tell the user while saving fails; empty otherwise.
    Q_PROPERTY(QString saveErrorText READ saveErrorText NOTIFY saveStateChanged)

public:
    enum class DocumentState {
        readable,         // loaded, or nothing was stored yet
        unreadableKept,   // could not be read; its value is kept under a backup key
        unreadableLocked, // could not be read nor backed up; the stored value is never overwritten
    };
    Q_ENUM(DocumentState)

    enum class SaveState {
        durable,  // every change so far is on disk (or nothing is ever saved: no preferences store)
        saving,   // a save is on its way
        failing,  // the last write failed; it is retried until it succeeds
        readOnly, // nothing is saved: the preferences store cannot be written, or saving would
                  // overwrite a document that could not be read nor backed up
    };
    Q_ENUM(SaveState)

    // The kinds of records a change step touched; a listener of one kind skips the others' steps.
    enum class Kind {
        tasks = 0x1,
        lists = 0x2, // lists, their items and the item trash
        habits = 0x4,
        milestones = 0x8,
        journal = 0x10, // entries and the journal trash
    };
    Q_DECLARE_FLAGS(Kinds, Kind)
    Q_FLAG(Kinds)
    static constexpr Kinds everyKind{Kind::tasks, Kind::lists, Kind::habits, Kind::milestones, Kind::journal};

    // Wraps `slot` of `receiver` as a listener of `changed` that runs only for steps that touched
    // one of `kinds`.
    template <typename Receiver>
    [[nodiscard]] static auto onChangeOf(Kinds kinds, Receiver* receiver, void (Receiver::*slot)())
    {
        return [kinds, receiver, slot](Kinds changed) {
            if (changed & kinds)
                (receiver->*slot)();
        };
    }

    static constexpr qint64 tombstoneLifetimeMs = 2'592'000'000; // 30 days
    static constexpr qint64 trashAgeLimitMs = 2'592'000'000;     // 30 days
    static constexpr int trashSizeLimit = 30;

    explicit AppStore(AttachmentFiles files, QObject* parent = nullptr);
    ~AppStore() override;

    // Reads the document and the tombstones. Without a preferences store the initial document is
    // used and nothing is ever saved; a store that cannot be written is read, and nothing is saved
    // to it.
    void load(PrefsStore* prefs);

    [[nodiscard]] const AppData& data() const { return _data; }
    // For code that writes into the document directly; it must run `_changed` afterwards, which
    // then compares the whole document.
    [[nodiscard]] AppData& mutableData()
    {
        _wholeDocumentWritten = true;
        return _data;
    }
    [[nodiscard]] DocumentState documentState() const { return _documentState; }
    [[nodiscard]] SaveState saveState() const;
    [[nodiscard]] QString saveErrorText() const;
    // The number of change steps run so far; `saved` names the last one that is durable.
    [[nodiscard]] quint64 changeSteps() const { return _changeSteps; }
    // The ids of the tasks the change step being told touched (changed, added or removed), so that
    // a listener recomputes only what they change; nothing when any task may have changed (a
    // document written whole, a step that names no record) and outside a step.
    [[nodiscard]] const std::optional<QSet<QString>>& stepTasks() const { return _stepTasks; }

    [[nodiscard]] const TombstoneMap& tombs() const { return _tombs; }
    // The merged map of a device merge replaces the content.
    void setTombs(TombstoneMap tombs);

    // Replaces the whole document without stamping anything or recording tombstones.
    void replaceData(AppData data);
    // Replaces the whole document as one edit of it, for a reset: what differs is stamped and
    // every entity the new document lacks gets a tombstone, so other devices remove it too.
    void replaceDataWithTombstones(AppData data);

    // The change step; every operation that changed the document calls it once at its end.
    void _changed();

    // What an operation tells the coming change step: it changed, added or removed this entity,
    // which is now found (or was last found) where the arguments say.
    void _touchTask(const QString& id) { _touched.append({Touched::task, id}); }
    void _touchList(const QString& id) { _touched.append({Touched::list, id}); }
    void _touchItem(const QString& listId, const QString& itemId)
    {
        _touched.append({Touched::listItem, itemId, listId});
    }
    void _touchTrashItem(const QString& itemId) { _touched.append({Touched::trashItem, itemId}); }
    void _touchHabit(const QString& id) { _touched.append({Touched::habit, id}); }
    void _touchMilestone(const QString& id) { _touched.append({Touched::milestone, id}); }
    void _touchJournal(const QString& journalKey) { _touched.append({Touched::journal, journalKey}); }
    // Every record of a renumbered order; `listId` names the list that holds list items.
    void _touchEach(const QList<PlanTask*>& tasks, const QString& listId = {});
    void _touchEach(const QList<ListItem*>& items, const QString& listId);
    void _touchEach(const QList<Habit*>& habits, const QString& listId = {});

    [[nodiscard]] QString _genId() const;

    // Removes entries older than 30 days and beyond the 30 newest; sorts the rest newest first.
    // Returns what was removed.
    static QList<TrashEntry> _purgeTrashEntries(QList<TrashEntry>& trash);
    // Drops tombstones older than 30 days; one exactly 30 days old stays.
    static void pruneTombstones(TombstoneMap& tombs);

    // Manual order on `sort` (0 = no manual place): placed records first, ascending. Zero when
    // neither is placed or both hold the same place.
    [[nodiscard]] static int compareManualSort(qint64 a, qint64 b);
    // The `sort` that puts a record before all given ones; renumbers them 20, 40, … and gives 10
    // when the smallest place is already 1 or the smallest integer.
    template <typename Record>
    static qint64 _frontSort(const QList<Record*>& records);
    template <typename Record>
    static void _renumber(const QList<Record*>& records);
    // Moves the record at `from` to `to`, renumbers, and runs the change step. List items name
    // their list.
    template <typename Record>
    void _reorderIn(QList<Record*> records, qsizetype from, qsizetype to, const QString& listId = {});

    // Every attachment and journal image path that a record refers to.
    [[nodiscard]] QSet<QString> _referencedAttachments() const;
    // Deletes, after the current change has finished, those of the files that nothing refers to.
    void _cleanupAttachments(const QStringList& paths, const QString& folder);
    // Deletes every file of the two attachment folders that nothing refers to.
    void purgeUnusedAttachments();

    [[nodiscard]] const AttachmentFiles& files() const { return _files; }

    // Delays between attempts after a failed save; set before `load`.
    void setSaveRetryDelays(SaveRetryDelays delays) { _retryDelays = std::move(delays); }
    // Blocks until every change so far is durable, retrying a failed write within the final
    // bound; for shutdown and tests. False when it could not be saved, also when the preferences
    // store cannot be written and anything changed.
    bool waitForSaves();

    // ---- Tasks

    // The fields `updateTask` replaces; a field left empty stays as it is.
    struct TaskChanges {
        std::optional<QString> title;
        std::optional<QString> date; // date key, or empty text for no date
        std::optional<QString> start;
        std::optional<QString> end;
        std::optional<TaskRepeatMode> repeatMode;
        std::optional<QList<int>> repeatWeekdays;
        std::optional<bool> starred;
        std::optional<qint64> remindBefore;
    };

    // Occurrences of one week: each day's tasks once per day they occur, plus the week tasks.
    struct WeekStat {
        int done = 0;
        int total = 0;
        friend bool operator==(const WeekStat&, const WeekStat&) = default;
    };

    // The day of a date key, parts out of range rolling over as in calendar arithmetic;
    // 1 January 1970 for anything that is not three "-"-separated integers.
    [[nodiscard]] static QDate _parseKey(const QString& key);

    [[nodiscard]] std::optional<PlanTask> taskById(const QString& id) const;
    // The tasks of the day, undone first, then by manual place, star and start time.
    [[nodiscard]] QList<PlanTask> tasksOn(const QString& dayKey) const;
    // Those of them whose ids are `among`, in the same order, looking at those tasks alone: a view
    // that held the day's tasks before a change step passes their ids and the step's.
    [[nodiscard]] QList<PlanTask> tasksOn(const QString& dayKey, const QSet<QString>& among) const;
    // tasksOn for the seven days from `weekStart`, gathered in one pass over the tasks.
    [[nodiscard]] std::array<QList<PlanTask>, 7> tasksOnWeek(QDate weekStart) const;
    // The same for the tasks whose ids are `among`, as tasksOn of a day with `among`.
    [[nodiscard]] std::array<QList<PlanTask>, 7> tasksOnWeek(QDate weekStart, const QSet<QString>& among) const;
    // The tasks without a day and without repeat, undone first, then by manual place, star and title.
    [[nodiscard]] QList<PlanTask> weekTasks() const;
    // Those of them whose ids are `among`, in the same order.
    [[nodiscard]] QList<PlanTask> weekTasks(const QSet<QString>& among) const;
    // False when today has no tasks.
    [[nodiscard]] bool allTodayDone() const;
    [[nodiscard]] WeekStat weekStat(QDate weekStart) const;
    // The same count over any tasks, such as the partner's shared ones.
    [[nodiscard]] static WeekStat weekStatOf(const QList<PlanTask>& tasks, QDate weekStart);
    // What one task adds to that count.
    [[nodiscard]] static WeekStat weekStatOf(const PlanTask& task, QDate weekStart);

    // A new task at the front of its undone siblings. Weekdays count only for a weekly repeat.
    PlanTask addTask(const QString& dayKey, const QString& title, TaskRepeatMode repeatMode = TaskRepeatMode::none,
                     const QList<int>& repeatWeekdays = {}, const QString& start = {}, const QString& end = {},
                     qint64 remindBefore = 0);
    // Replaces the note and the given fields. `shownDay` is the day the user acted on: starring a
    // repeating task orders the siblings of that day rather than those of its first day.
    void updateTask(const QString& id, const QString& note, const TaskChanges& changes = {},
                    std::optional<QDate> shownDay = std::nullopt);
    // Runs the change step even when no task has the id.
    void deleteTask(const QString& id);
    void archiveTask(const QString& id);
    void restoreTask(const QString& id);
    // Starred: first of its undone siblings; unstarred: last of them. See updateTask for `shownDay`.
    void setTaskStarred(const QString& id, bool starred, std::optional<QDate> shownDay = std::nullopt);
    // Also drops done dates older than 400 days.
    void setTaskDoneOn(const QString& id, QDate day, bool done);
    void moveTask(const QString& id, const QString& dayKey);
    // Non-repeating tasks of `fromDay` move to today; repeating ones lose their tick of that day.
    void moveTasksToToday(const QStringList& ids, QDate fromDay);
    // Move among the undone tasks of a day, or of the week; indices out of range do nothing.
    void reorderTaskOn(const QString& dayKey, qsizetype from, qsizetype to);
    void reorderWeekTask(qsizetype from, qsizetype to);
    // One place up (step -1) or down (+1) among the undone tasks of the day, or of the week.
    void moveTaskUpDown(const QString& dayKey, const QString& id, int step);
    void moveWeekTaskUpDown(const QString& id, int step);

    // ---- Lists, items and the item trash

    [[nodiscard]] std::optional<TaskList> listById(const QString& id) const;
    // The reserved default list, when it exists.
    [[nodiscard]] std::optional<TaskList> unfiled() const;
    // The undone items in display order: manual place, then dated before undated (by date), then
    // position in the list.
    [[nodiscard]] static QList<ListItem> undoneOf(const TaskList& list);

    // The reserved default list, created at the front of the lists when missing.
    TaskList ensureUnfiled();
    // Nothing when the trimmed name is empty or another list has it.
    std::optional<TaskList> addList(const QString& name, const QString& color);
    // False when a list already has the template's title as its name.
    bool addListWithItems(const ListTemplate& listTemplate, const QString& color);
    // A name another list has changes nothing; an empty name changes only the colour.
    void updateList(const QString& id, const QString& name, const QString& color);
    // The reserved list stays. The items go with the list, not into the trash.
    void deleteList(const QString& id);
    // Unsharing also ends co-editing; co-editing also shares.
    void setListShared(const QString& id, bool shared);
    void setListCoEdit(const QString& id, bool coEdit);
    void addListItem(const QString& listId, const QString& title);
    void setListItemDone(const QString& listId, const QString& itemId, bool done);
    // An empty key clears the date.
    void setListItemDate(const QString& listId, const QString& itemId, const QString& dayKey);
    void setListItemNote(const QString& listId, const QString& itemId, const QString& note);
    void setListItemAttached(const QString& listId, const QString& itemId, const QStringList& paths);
    // Moves the item into the item trash; it keeps its key and stamp.
    void deleteListItem(const QString& listId, const QString& itemId);
    // Moves an undone item among the undone items of its list.
    void reorderListItem(const QString& listId, qsizetype from, qsizetype to);
    // Puts the item back, undone, at the front of its list (or of the reserved list when its own
    // list is gone). False when no trash entry holds it.
    bool restoreTrashEntry(const QString& itemId);
    void clearTrash();
    // False when no trash entry holds the item.
    bool permanentlyDeleteTrash(const QString& itemId);

    // ---- Co-edits of the partner's lists

    // How long a pending addition is shown while the owner's list lacks it.
    static constexpr qint64 coEditExpiryMs = 172'800'000; // 48 hours

    // This user's edits of a co-edited partner list, kept until the partner's data shows them.
    void coEditAddItem(const QString& listId, const QString& title);
    void coEditToggleItem(const QString& listId, const ListItem& shown);
    // The partner's list as this user should see it: recent pending additions first, then the
    // list's items with pending edits laid over them.
    [[nodiscard]] QList<ListItem> coEditEffectiveItems(const TaskList& ownerList) const;

    // The owner's side: writes the partner's edits into the own co-edited lists. True when
    // anything changed (the change step has then run once).
    bool applyCoEdits(const CoEdits& partnerEdits);
    // Drops this user's pending edits that the partner's document shows applied, that can no
    // longer apply, or additions older than 48 hours.
    void pruneCoEdits(const AppData& partnerDocument);

    // ---- Habits

    // A new habit at the front of the manual order. A name of only spaces adds nothing.
    void addHabit(const QString& name, const QString& color, const QString& time = {}, bool reminder = false);
    // An empty name keeps the old one; a name another habit already has changes nothing at all.
    void updateHabit(const QString& id, const QString& name, const QString& color, const QString& time, bool reminder);
    // Runs the change step even when no habit has the id.
    void deleteHabit(const QString& id);
    // Moves a habit between positions of habitsDisplay() and stores that order as 10, 20, 30, ….
    void reorderHabit(qsizetype from, qsizetype to);
    [[nodiscard]] std::optional<Habit> habitById(const QString& id) const;
    // Placed habits by `sort`, then those with a time by time, then the rest; ties keep stored order.
    [[nodiscard]] QList<Habit> habitsDisplay() const;
    // No record, then done, then miss, then no record again.
    void cycleHabitRecord(const QString& id, QDate day);
    // Nothing as status clears the day.
    void setHabitRecord(const QString& id, QDate day, std::optional<HabitStatus> status);

    // ---- Journal entries and the journal trash

    static constexpr int journalTrashSizeLimit = 15;

    // The day's first entry, then the day's further entries, in journal order.
    [[nodiscard]] QList<JournalEntry> journalEntriesOn(QDate day) const;
    // By entry id; a day's first entry (which has no id) by its date key.
    [[nodiscard]] std::optional<JournalEntry> journalEntryById(const QString& id) const;
    // Writes the day's first entry; nothing written and no images removes it. Nothing as weather
    // keeps the stored one.
    void saveJournal(QDate day, const QString& title, const QString& text, std::optional<Mood> mood,
                     const std::optional<QString>& weather = std::nullopt);
    // Stores the entry under its journal key, replacing what is there. An entry without an id is
    // refused; one without a stamp keeps the stamp of the entry it replaces.
    void addJournalEntry(JournalEntry entry);
    // A further entry left empty is removed; a day's first entry is kept.
    void updateJournalEntry(const QString& id, const QString& title, const QString& text, std::optional<Mood> mood,
                            bool shared, const std::optional<QString>& weather);
    // Moves the entry to the journal trash; returns its journal key, or nothing when no entry has the id.
    std::optional<QString> deleteJournalEntry(const QString& id);
    // Puts the trashed entry back unless its key has been written again meanwhile.
    bool restoreJournalTrash(const QString& key);
    // Creates the entry for the key when it does not exist and there are images to hold.
    void setJournalImages(const QString& key, const QStringList& paths);
    void setJournalSharedById(const QString& id, bool shared);
    // Puts the entry at the front of the journal trash, one item per key, at most 15 items.
    // Returns the image paths of the items it pushed out.
    QStringList _trashJournal(const QString& key, const JournalEntry& entry);

    // ---- Milestones

    // What a new milestone may carry besides its date and title.
    struct MilestoneFields {
        QString color = QStringLiteral("B0623C");
        QString icon = QStringLiteral("favorite");
        bool yearly = false;
        // "none", "week", "month" or "year"; when set it wins over `yearly`, so any repeat is
        // stored in the one change step that adds the milestone.
        QString repeat;
        QList<int> reminds{0};
        bool pinned = false;
        bool lunar = false;
        int lunarMonth = 0;
        int lunarDay = 0;
        bool lunarLeap = false;
        bool featured = true;
        bool plusOne = false;
        bool highlight = false;
    };

    // Appends a milestone and returns it as stored.
    Milestone addMilestone(QDate date, const QString& title, const MilestoneFields& fields);
    Milestone addMilestone(QDate date, const QString& title) { return addMilestone(date, title, MilestoneFields{}); }
    // Puts the edited copy in place of the milestone with its id.
    void replaceMilestone(Milestone milestone);
    // Runs the change step even when no milestone has the id.
    void deleteMilestone(const QString& id);
    [[nodiscard]] std::optional<Milestone> milestoneById(const QString& id) const;

    // ---- Merging another copy of the document

    // Folds a remote copy into the local one, last writer wins per entity (see app_merge.h).
    // Neither saves nor notifies; the caller stores the tombstones and hands the document to
    // replaceData.
    [[nodiscard]] static std::pair<AppData, TombstoneMap> mergeAppData(const AppData& local,
                                                                       const TombstoneMap& localTombs,
                                                                       const TombstoneMap& remoteTombs,
                                                                       const AppData& remote);

signals:
    // Whatever a step changed outside the records it was told of (a document written whole, a
    // step that names no record) counts as every kind.
    void changed(veyra::AppStore::Kinds kinds);
    // Every change step up to `step` (see changeSteps) is durable.
    void saved(quint64 step);
    void saveStateChanged();

private:
    struct Touched {
        enum Record { task, list, listItem, trashItem, habit, milestone, journal };
        Record kind;
        QString id;     // the record id; for a journal entry its journal key
        QString listId; // the list of a list item
    };

    void _loadDocument();
    void _keepUnreadableDocument(const PrefsRead<QByteArray>& stored);
    // Copies the stored document under a backup key and waits for it; false when that failed.
    bool _backUpDocument(const PrefsRead<QByteArray>& stored);
    void _loadTombstones();
    void _pruneExpiredTombstones(qint64 now);
    void _persist();
    void _migrateInboxToUnfiled();
    void _cleanupPurged(const QList<TrashEntry>& purged);
    void _loadAppliedCoEdits();
    // Forgets applied edits the partner no longer holds and stores the rest when they changed.
    void _keepAppliedCoEdits(const CoEdits& partnerEdits, bool recorded);
    void _rebaseline();
    // Compares and stamps the touched entities; returns the keys of those that vanished.
    [[nodiscard]] QStringList _diffTouched(qint64 now);
    [[nodiscard]] Kinds _touchedKinds() const;
    [[nodiscard]] std::optional<QSet<QString>> _touchedTasks() const;
    void _tombstonesChanged();

    PlanTask* _findTask(const QString& id) { return _taskAt.find(_data.tasks, id); }
    // The tasks whose ids are `ids`, in document order, so that equals sort as in the whole
    // document.
    [[nodiscard]] QList<const PlanTask*> _tasksAmong(const QSet<QString>& ids) const;
    TaskList* _findList(const QString& id) { return _listAt.find(_data.lists, id); }
    Habit* _findHabit(const QString& id) { return _habitAt.find(_data.habits, id); }
    Milestone* _findMilestone(const QString& id) { return _milestoneAt.find(_data.milestones, id); }

    AttachmentFiles _files;
    PrefsStore* _prefs = nullptr;
    bool _readOnly = false; // the preferences store can be read and not written
    SaveRetryDelays _retryDelays;
    std::unique_ptr<DocumentSaver> _saver;
    AppData _data;
    EntityBaseline _baseline;
    QList<Touched> _touched;
    bool _wholeDocumentWritten = false;
    std::optional<QSet<QString>> _stepTasks;
    quint64 _changeSteps = 0;
    TombstoneMap _tombs;
    quint64 _tombsVersion = 0;              // moves on with every change of the map, to save it only then
    qint64 _oldestTomb = 0;                 // the earliest time in the map, to prune only when one expired
    QHash<QString, qint64> _appliedCoEdits; // item id to the newest partner edit applied to it
    DocumentState _documentState = DocumentState::readable;
    // Where records were last seen, for look-ups by id that stay quick in a large document.
    mutable PositionHints<PlanTask> _taskAt;
    mutable PositionHints<TaskList> _listAt;
    mutable PositionHints<Habit> _habitAt;
    mutable PositionHints<Milestone> _milestoneAt;
};

template <typename Record>
qint64 AppStore::_frontSort(const QList<Record*>& records)
{
    qint64 smallest = 0;
    for (const Record* record : records) {
        if (record->sort != 0 && (smallest == 0 || record->sort < smallest))
            smallest = record->sort;
    }
    if (smallest == 0)
        return 0;
    // Nothing lies before the smallest integer: renumber as when the first place is taken.
    if (smallest != 1 && smallest != std::numeric_limits<qint64>::min())
        return smallest - 1;
    qint64 next = 20;
    for (Record* record : records) {
        record->sort = next;
        next += 20;
    }
    return 10;
}

template <typename Record>
void AppStore::_renumber(const QList<Record*>& records)
{
    qint64 next = 10;
    for (Record* record : records) {
        record->sort = next;
        next += 10;
    }
}

template <typename Record>
void AppStore::_reorderIn(QList<Record*> records, qsizetype from, qsizetype to, const QString& listId)
{
    if (from < 0 || to < 0 || from >= records.size() || to >= records.size())
        return;
    records.move(from, to);
    _renumber(records);
    _touchEach(records, listId);
    _changed();
}

Q_DECLARE_OPERATORS_FOR_FLAGS(AppStore::Kinds)

} // namespace veyra
