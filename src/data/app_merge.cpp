#include "data/app_merge.h"

#include "data/day_changes.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace veyra {

namespace {

void keepLatest(QHash<QString, qint64>& times, const QString& key, qint64 time)
{
    const auto known = times.find(key);
    if (known == times.end())
        times.insert(key, time);
    else if (time > *known)
        *known = time;
}

template <typename Record>
const Record& newerOf(const Record& local, const Record& remote)
{
    return remote.updatedAt > local.updatedAt ? remote : local;
}

// What the remote copy of a record changes in the local one: nothing when the local copy stands
// as it is. The merge of two copies is this change, or the local copy.
template <typename Record>
std::optional<Record> newerChange(const Record& local, const Record& remote)
{
    return remote.updatedAt > local.updatedAt ? std::optional<Record>(remote) : std::nullopt;
}

// The newer copy of a repeating task or a habit, with the later act on each day of either copy.
template <typename Record>
std::optional<Record> dayRecordChange(const Record& local, const Record& remote)
{
    const bool localWins = local.updatedAt >= remote.updatedAt;
    std::optional<Record> merged = localWins ? withLaterDays(local, remote) : withLaterDays(remote, local);
    if (!merged && !localWins)
        return remote;
    return merged;
}

// Record by id; the first of several copies with the same id counts.
template <typename Record>
QHash<QString, const Record*> indexById(const QList<Record>& records)
{
    QHash<QString, const Record*> index;
    index.reserve(records.size());
    for (const Record& record : records) {
        if (!index.contains(record.id))
            index.insert(record.id, &record);
    }
    return index;
}

// Keeps one record per key: the one with the greatest `at`, the first met among equal times.
template <typename Record, typename KeyOf>
QList<Record> latestPerKey(const QList<Record>& first, const QList<Record>& second, KeyOf keyOf)
{
    QList<Record> kept;
    QHash<QString, qsizetype> positions;
    for (const QList<Record>* records : {&first, &second}) {
        for (const Record& record : *records) {
            const QString key = keyOf(record);
            const auto known = positions.constFind(key);
            if (known == positions.cend()) {
                positions.insert(key, kept.size());
                kept.append(record);
            } else if (record.at > kept[*known].at) {
                kept[*known] = record;
            }
        }
    }
    return kept;
}

class DocumentMerge {
public:
    DocumentMerge(const AppData& local, const TombstoneMap& localTombs, const TombstoneMap& remoteTombs,
                  const AppData& remote, MergePath path)
        : _local(local), _remote(remote), _tombs(localTombs), _shortcut(path == MergePath::shortcut)
    {
        for (auto it = remoteTombs.cbegin(); it != remoteTombs.cend(); ++it)
            keepLatest(_tombs, it.key(), it.value());
        for (const QList<TrashEntry>* trash : {&local.trash, &remote.trash}) {
            for (const TrashEntry& entry : *trash)
                keepLatest(_trashTimes, entry.item.id, entry.at);
        }
    }

    std::pair<AppData, TombstoneMap> run()
    {
        AppData merged = seedData();
        merged.tasks = mergeRecords(_local.tasks, _remote.tasks, dayRecordChange<PlanTask>);
        merged.habits = mergeRecords(_local.habits, _remote.habits, dayRecordChange<Habit>);
        merged.milestones = mergeRecords(_local.milestones, _remote.milestones, newerChange<Milestone>);
        merged.lists = listsStand() ? _local.lists : mergeLists();
        merged.journal = journalStands() ? _local.journal : mergeJournal();
        merged.trash = mergeTrash(merged.lists);
        merged.journalTrash = mergeJournalTrash();
        merged.coedits = mergeCoEdits();
        AppStore::pruneTombstones(_tombs);
        return {std::move(merged), std::move(_tombs)};
    }

private:
    // A tombstone as late as the stamp removes the copy.
    [[nodiscard]] bool survivesTombstones(const QString& key, qint64 stamp) const
    {
        const auto tomb = _tombs.constFind(key);
        return tomb == _tombs.cend() || *tomb < stamp;
    }

    // An item trashed at or after its stamp leaves its list.
    [[nodiscard]] bool staysInItsList(const ListItem& item) const
    {
        if (!survivesTombstones(item.id, item.updatedAt))
            return false;
        const auto trashed = _trashTimes.constFind(item.id);
        return trashed == _trashTimes.cend() || *trashed < item.updatedAt;
    }

    // The local copy with this id, unless a tombstone removes it: a deleted copy adds nothing to
    // the remote one, neither done dates, day records nor list items.
    template <typename Record>
    [[nodiscard]] const Record* survivingCopy(const QHash<QString, const Record*>& byId, const QString& id) const
    {
        const Record* copy = byId.value(id);
        return copy && survivesTombstones(copy->id, copy->updatedAt) ? copy : nullptr;
    }

    // Whether merging two collections of records gives the local one as it is: the same ids in
    // the same places, each id once, every copy surviving and none changed by its remote copy.
    // Then the local collection is the result, shared, and nothing is built.
    template <typename Record, typename Survives, typename Changes>
    [[nodiscard]] bool localStands(const QList<Record>& local, const QList<Record>& remote, Survives survives,
                                   Changes changes) const
    {
        if (!_shortcut || local.size() != remote.size())
            return false;
        QSet<QStringView> ids;
        ids.reserve(local.size());
        for (qsizetype i = 0; i < local.size(); ++i) {
            const Record& mine = local[i];
            const Record& theirs = remote[i];
            if (mine.id != theirs.id || !survives(mine) || !survives(theirs) || changes(mine, theirs))
                return false;
            const qsizetype known = ids.size();
            ids.insert(mine.id);
            if (ids.size() == known)
                return false;
        }
        return true;
    }

    [[nodiscard]] bool survives(const auto& record) const { return survivesTombstones(record.id, record.updatedAt); }

    template <typename Record, typename Change>
    QList<Record> mergeRecords(const QList<Record>& local, const QList<Record>& remote, Change change) const
    {
        const auto changes = [&](const Record& mine, const Record& theirs) { return change(mine, theirs).has_value(); };
        const auto survive = [this](const Record& record) { return survives(record); };
        return localStands(local, remote, survive, changes) ? local : mergeById(local, remote, change);
    }

    // Remote records first, each combined with its surviving local copy; then the local records
    // the remote copy lacks or holds only as a copy that did not survive.
    template <typename Record, typename Change>
    QList<Record> mergeById(const QList<Record>& local, const QList<Record>& remote, Change change) const
    {
        const QHash<QString, const Record*> localById = indexById(local);
        QSet<QString> taken;
        QList<Record> merged;
        merged.reserve(std::max(local.size(), remote.size()));
        for (const Record& record : remote) {
            if (!survivesTombstones(record.id, record.updatedAt))
                continue;
            taken.insert(record.id);
            const Record* localCopy = survivingCopy(localById, record.id);
            if (!localCopy)
                merged.append(record);
            else if (std::optional<Record> changed = change(*localCopy, record))
                merged.append(std::move(*changed));
            else
                merged.append(*localCopy);
        }
        for (const Record& record : local) {
            if (!taken.contains(record.id) && survivesTombstones(record.id, record.updatedAt))
                merged.append(record);
        }
        return merged;
    }

    [[nodiscard]] QList<ListItem> itemsStaying(const QList<ListItem>& items) const
    {
        QList<ListItem> staying;
        staying.reserve(items.size());
        for (const ListItem& item : items) {
            if (staysInItsList(item))
                staying.append(item);
        }
        return staying;
    }

    [[nodiscard]] QList<ListItem> mergeItems(const TaskList& local, const TaskList& remote) const
    {
        const QHash<QString, const ListItem*> localById = indexById(local.items);
        QSet<QString> taken;
        QList<ListItem> merged;
        merged.reserve(std::max(local.items.size(), remote.items.size()));
        for (const ListItem& item : remote.items) {
            if (!staysInItsList(item))
                continue;
            taken.insert(item.id);
            const ListItem* localCopy = localById.value(item.id);
            merged.append(localCopy ? newerOf(*localCopy, item) : item);
        }
        for (const ListItem& item : local.items) {
            if (!taken.contains(item.id) && staysInItsList(item))
                merged.append(item);
        }
        return merged;
    }

    // The lists stand as they are when each list and each of its items does.
    [[nodiscard]] bool listsStand() const
    {
        const auto itemStays = [this](const ListItem& item) { return staysInItsList(item); };
        const auto itemChanges
            = [](const ListItem& mine, const ListItem& theirs) { return theirs.updatedAt > mine.updatedAt; };
        const auto listChanges = [&](const TaskList& mine, const TaskList& theirs) {
            return theirs.updatedAt > mine.updatedAt || !localStands(mine.items, theirs.items, itemStays, itemChanges);
        };
        return localStands(
            _local.lists, _remote.lists, [this](const TaskList& list) { return survives(list); }, listChanges);
    }

    // A list is judged like every other entity, each copy on its own stamp: a remote copy that did
    // not survive its tombstone leaves the local copy to stand or fall by itself. Items are
    // entities of their own: adding one does not stamp its list, so a surviving list takes the
    // items of both copies, also those added to a copy that did not survive.
    [[nodiscard]] QList<TaskList> mergeLists() const
    {
        const QHash<QString, const TaskList*> localById = indexById(_local.lists);
        const QHash<QString, const TaskList*> remoteById = indexById(_remote.lists);
        QSet<QString> taken;
        QList<TaskList> merged;
        merged.reserve(std::max(_local.lists.size(), _remote.lists.size()));
        for (const TaskList& list : _remote.lists) {
            if (!survivesTombstones(list.id, list.updatedAt) || taken.contains(list.id))
                continue;
            taken.insert(list.id);
            const TaskList* localCopy = localById.value(list.id);
            const TaskList* survivingLocal = survivingCopy(localById, list.id);
            TaskList result = survivingLocal ? newerOf(*survivingLocal, list) : list;
            result.items = localCopy ? mergeItems(*localCopy, list) : itemsStaying(list.items);
            merged.append(std::move(result));
        }
        for (const TaskList& list : _local.lists) {
            if (taken.contains(list.id) || !survivesTombstones(list.id, list.updatedAt))
                continue;
            taken.insert(list.id);
            const TaskList* remoteCopy = remoteById.value(list.id);
            TaskList result = list;
            result.items = remoteCopy ? mergeItems(list, *remoteCopy) : itemsStaying(list.items);
            merged.append(std::move(result));
        }
        return merged;
    }

    // The journal stands as it is when every local entry survives and wins, and the remote copy
    // holds no other.
    [[nodiscard]] bool journalStands() const
    {
        if (!_shortcut)
            return false;
        qsizetype bothHold = 0;
        for (const auto& [key, localEntry] : _local.journal) {
            if (const JournalEntry* remoteEntry = _remote.journal.find(key)) {
                ++bothHold;
                if (remoteEntry->updatedAt > localEntry.updatedAt)
                    return false;
            }
            if (!survivesTombstones(journalEntityKey(key), localEntry.updatedAt))
                return false;
        }
        return bothHold == _remote.journal.size();
    }

    [[nodiscard]] Journal mergeJournal() const
    {
        Journal merged;
        for (const auto& [key, localEntry] : _local.journal) {
            const JournalEntry* remoteEntry = _remote.journal.find(key);
            const qint64 stamp = std::max(localEntry.updatedAt, remoteEntry ? remoteEntry->updatedAt : 0);
            if (!survivesTombstones(journalEntityKey(key), stamp))
                continue;
            const bool localWins = !remoteEntry || localEntry.updatedAt >= remoteEntry->updatedAt;
            merged.insert(key, localWins ? localEntry : *remoteEntry);
        }
        for (const auto& [key, remoteEntry] : _remote.journal) {
            if (!_local.journal.contains(key) && survivesTombstones(journalEntityKey(key), remoteEntry.updatedAt))
                merged.insert(key, remoteEntry);
        }
        return merged;
    }

    // An item trashed at or after its last live change stays trashed; one edited later stays live.
    [[nodiscard]] QList<TrashEntry> mergeTrash(const QList<TaskList>& mergedLists) const
    {
        if (_trashTimes.isEmpty())
            return {};
        // Only the trashed items' live stamps count.
        QHash<QString, qint64> liveStamps;
        for (const TaskList& list : mergedLists) {
            for (const ListItem& item : list.items) {
                if (_trashTimes.contains(item.id))
                    keepLatest(liveStamps, item.id, item.updatedAt);
            }
        }
        const auto isCandidate = [&](const TrashEntry& entry) {
            if (!survivesTombstones(entry.item.id, entry.item.updatedAt))
                return false;
            const auto live = liveStamps.constFind(entry.item.id);
            return live == liveStamps.cend() || entry.at >= *live;
        };
        QList<TrashEntry> localCandidates;
        QList<TrashEntry> remoteCandidates;
        std::copy_if(_local.trash.cbegin(), _local.trash.cend(), std::back_inserter(localCandidates), isCandidate);
        std::copy_if(_remote.trash.cbegin(), _remote.trash.cend(), std::back_inserter(remoteCandidates), isCandidate);
        QList<TrashEntry> trash
            = latestPerKey(localCandidates, remoteCandidates, [](const TrashEntry& entry) { return entry.item.id; });
        AppStore::_purgeTrashEntries(trash);
        return trash;
    }

    [[nodiscard]] QList<JournalTrashItem> mergeJournalTrash() const
    {
        QList<JournalTrashItem> trash = latestPerKey(_local.journalTrash, _remote.journalTrash,
                                                     [](const JournalTrashItem& item) { return item.key; });
        std::stable_sort(trash.begin(), trash.end(),
                         [](const JournalTrashItem& a, const JournalTrashItem& b) { return a.at > b.at; });
        if (trash.size() > AppStore::journalTrashSizeLimit)
            trash.resize(AppStore::journalTrashSizeLimit);
        return trash;
    }

    [[nodiscard]] CoEdits mergeCoEdits() const
    {
        CoEdits merged;
        QStringList listIds = _local.coedits.keys();
        for (const QString& id : _remote.coedits.keys()) {
            if (!_local.coedits.contains(id))
                listIds.append(id);
        }
        for (const QString& listId : listIds) {
            const QMap<QString, ListItem> local = _local.coedits.value(listId);
            const QMap<QString, ListItem> remote = _remote.coedits.value(listId);
            QMap<QString, ListItem> items = remote;
            for (auto it = local.cbegin(); it != local.cend(); ++it) {
                const auto remoteItem = remote.constFind(it.key());
                if (remoteItem == remote.cend() || it->updatedAt >= remoteItem->updatedAt)
                    items.insert(it.key(), *it);
            }
            if (!items.isEmpty())
                merged.insert(listId, items);
        }
        return merged;
    }

    const AppData& _local;
    const AppData& _remote;
    TombstoneMap _tombs;                // both maps, the later time per key
    QHash<QString, qint64> _trashTimes; // item id to its latest trashing in either copy
    bool _shortcut;                     // collections that stand as they are are not built
};

} // namespace

std::pair<AppData, TombstoneMap> mergeDocuments(const AppData& local, const TombstoneMap& localTombs,
                                                const TombstoneMap& remoteTombs, const AppData& remote, MergePath path)
{
    // A copy from an earlier version still holds the old default list; merged as it is, its
    // items would sit in both default lists and come out twice.
    const auto migrated = [](const AppData& data) -> std::optional<AppData> {
        if (!hasInboxList(data))
            return std::nullopt;
        AppData copy = data;
        migrateInboxToUnfiled(copy);
        return copy;
    };
    const std::optional<AppData> migratedLocal = migrated(local);
    const std::optional<AppData> migratedRemote = migrated(remote);
    return DocumentMerge(migratedLocal ? *migratedLocal : local, localTombs, remoteTombs,
                         migratedRemote ? *migratedRemote : remote, path)
        .run();
}

PlanTask mergeTaskDoneDates(const PlanTask& local, const PlanTask& remote)
{
    return dayRecordChange(local, remote).value_or(local);
}

Habit mergeHabitRecords(const Habit& local, const Habit& remote)
{
    return dayRecordChange(local, remote).value_or(local);
}

std::pair<AppData, TombstoneMap> AppStore::mergeAppData(const AppData& local, const TombstoneMap& localTombs,
                                                        const TombstoneMap& remoteTombs, const AppData& remote)
{
    return mergeDocuments(local, localTombs, remoteTombs, remote);
}

} // namespace veyra
