#pragma once

#include "data/habit.h"
#include "data/journal_entry.h"
#include "data/milestone.h"
#include "data/ordered_map.h"
#include "data/plan_task.h"
#include "data/task_list.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace veyra {

// Journal key (see journalKeyOf) to entry, in insertion order.
using Journal = OrderedMap<JournalEntry>;
// Partner list id to (item id to item): this user's pending changes to co-edited partner lists.
using CoEdits = QMap<QString, QMap<QString, ListItem>>;

// The whole user document. Its JSON form is the stored document, the source of sync snapshots and
// the partner's shared document.
struct AppData {
    QList<TaskList> lists;
    QList<PlanTask> tasks;           // new tasks go to the front
    QList<Habit> habits;
    Journal journal;
    QList<Milestone> milestones;     // new ones are appended
    QList<TrashEntry> trash;         // deleted list items, newest first after each purge
    QList<JournalTrashItem> journalTrash; // deleted journal entries, newest first, at most 15
    CoEdits coedits;

    // "journalTrash" and "coedits" are written only when not empty. The journal keeps its order in
    // memory only: JSON objects are written with their keys sorted.
    [[nodiscard]] QJsonObject toJson() const;
    // Nothing when the document is unreadable: a collection that must be an array is something
    // else, a journal member is not an object, or a record cannot be read.
    [[nodiscard]] static std::optional<AppData> fromJson(const QJsonObject& json);

    // Compact JSON text; equal documents give equal text.
    [[nodiscard]] QByteArray encode() const;
    // Nothing when the text is not JSON, its top value is not an object, or fromJson fails.
    [[nodiscard]] static std::optional<AppData> decode(const QByteArray& text);

    friend bool operator==(const AppData&, const AppData&) = default;
};

// The initial document: every collection empty.
[[nodiscard]] AppData seedData();

} // namespace veyra
