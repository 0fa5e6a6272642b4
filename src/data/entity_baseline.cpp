/*
 * Finds out which records changed by comparing the document with copies kept from the last step,
 * and gives the changed ones a new stamp. Touching a record compares it, stamps it when it differs
 * and replaces its copy. The comparison of the whole document also marks what it meets with a
 * generation number, so that entries left with an older one are those that vanished. A loaded
 * document needs rebuild() first, or records without a copy count as new.
 */
#include "data/entity_baseline.h"

#include "data/day_changes.h"

#include <QSet>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QString journalEntityKey(const QString& journalKey) { return u"j:"_s + journalKey; }

namespace {

// Equal content apart from the change stamp.
template <typename Record>
bool sameContent(const Record& stored, const Record& current)
{
    // With equal stamps no copy is needed. Otherwise the stored stamp is put on a copy: stored at
    // 5 and current at 8, with the same other fields, compare equal.
    if (stored.updatedAt == current.updatedAt)
        return stored == current;
    Record unstamped = current;
    unstamped.updatedAt = stored.updatedAt;
    return stored == unstamped;
}

// A list's own fields; its items are entities of their own.
bool sameContent(const TaskList& stored, const TaskList& current)
{
    return stored.id == current.id && stored.name == current.name && stored.color == current.color
           && stored.shared == current.shared && stored.coEdit == current.coEdit;
}

// Only tasks and habits have days of their own.
template <typename Record>
void stampDays(const Record&, Record&, qint64)
{
}

// Overload resolution prefers this plain function, and the one for habits, to the empty template
// above.
void stampDays(const PlanTask& before, PlanTask& after, qint64 now) { stampChangedDays(before, after, now); }

void stampDays(const Habit& before, Habit& after, qint64 now) { stampChangedDays(before, after, now); }

template <typename Record>
Record baselineCopy(const Record& record)
{
    return record;
}

TaskList baselineCopy(const TaskList& list)
{
    // The items have entries of their own, and sameContent does not look at them in a list.
    TaskList copy = list;
    copy.items.clear();
    return copy;
}

} // namespace

// Visits every entity with its key, in document order: tasks; each list's items, then the list;
// the items in the item trash; habits; milestones; journal entries.
template <typename Data, typename Visitor>
void forEachEntity(Data& data, Visitor&& visit)
{
    for (auto& task : data.tasks)
        visit(task.id, task);
    for (auto& list : data.lists) {
        for (auto& item : list.items)
            visit(item.id, item);
        visit(list.id, list);
    }
    // Trashed items are visited under the same kind as those in lists, so moving an item to the
    // trash is no disappearance.
    for (auto& entry : data.trash)
        visit(entry.item.id, entry.item);
    for (auto& habit : data.habits)
        visit(habit.id, habit);
    for (auto& milestone : data.milestones)
        visit(milestone.id, milestone);
    if constexpr (std::is_const_v<Data>) {
        for (const auto& [key, entry] : data.journal)
            visit(journalEntityKey(key), entry);
    } else {
        for (const QString& key : data.journal.keys())
            visit(journalEntityKey(key), *data.journal.find(key));
    }
}

void EntityBaseline::rebuild(const AppData& data)
{
    _entries.clear();
    forEachEntity(data, [this](const QString& key, const auto& record) {
        using Record = std::remove_cvref_t<decltype(record)>;
        _entries.insert(keyOf<Record>(key), Entry{baselineCopy(record), _generation});
    });
}

template <typename Record>
void EntityBaseline::touchRecord(const QString& key, Record& record, qint64 now)
{
    // The kind in the key is the record's place in Content, so an entry found under it holds this
    // type and std::get cannot fail.
    const Key entityKey = keyOf<Record>(key);
    auto it = _entries.find(entityKey);
    if (it != _entries.end() && sameContent(std::get<Record>(it->content), record)) {
        it->generation = _generation;
        return;
    }
    // Has to come before the insert below, which replaces the old copy read here, and before the
    // new copy is made, so that it includes the day stamps.
    if (it != _entries.end())
        stampDays(std::get<Record>(it->content), record, now);
    record.updatedAt = now;
    _entries.insert(entityKey, Entry{baselineCopy(record), _generation});
}

void EntityBaseline::touch(const QString& key, PlanTask& record, qint64 now) { touchRecord(key, record, now); }
void EntityBaseline::touch(const QString& key, TaskList& record, qint64 now) { touchRecord(key, record, now); }
void EntityBaseline::touch(const QString& key, ListItem& record, qint64 now) { touchRecord(key, record, now); }
void EntityBaseline::touch(const QString& key, Habit& record, qint64 now) { touchRecord(key, record, now); }
void EntityBaseline::touch(const QString& key, Milestone& record, qint64 now) { touchRecord(key, record, now); }
void EntityBaseline::touch(const QString& key, JournalEntry& record, qint64 now) { touchRecord(key, record, now); }

QStringList EntityBaseline::diffTouch(AppData& data, qint64 now)
{
    ++_generation;
    forEachEntity(data, [this, now](const QString& key, auto& record) { touchRecord(key, record, now); });
    QStringList gone;
    // After a step from generation 4 to 5, an entry still at 4 was not met in the walk.
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->generation != _generation) {
            gone.append(it.key().second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    QStringList vanished;
    // Checked after the whole sweep, so that stale entries no longer count. When a task goes and a
    // habit of the same id stays, the key is left out.
    for (const QString& key : std::as_const(gone)) {
        if (!heldByAnyKind(key))
            vanished.append(key);
    }
    return vanished;
}

bool EntityBaseline::heldByAnyKind(const QString& key) const
{
    for (qsizetype kind = 0; kind < qsizetype(std::variant_size_v<Content>); ++kind) {
        // The table is keyed by kind and key together, so this takes a lookup per kind.
        if (_entries.contains({kind, key}))
            return true;
    }
    return false;
}

QStringList EntityBaseline::disagreements(const AppData& data) const
{
    QStringList keys;
    // This method is const and cannot mark generations, so a set collects what the walk met.
    QSet<Key> seen;
    forEachEntity(data, [&](const QString& key, const auto& record) {
        using Record = std::remove_cvref_t<decltype(record)>;
        const Key entityKey = keyOf<Record>(key);
        seen.insert(entityKey);
        const auto it = _entries.constFind(entityKey);
        if (it == _entries.cend() || !sameContent(std::get<Record>(it->content), record))
            keys.append(key);
    });
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it) {
        if (!seen.contains(it.key()))
            keys.append(it.key().second);
    }
    return keys;
}

} // namespace veyra
