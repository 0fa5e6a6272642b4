#pragma once

#include "data/habit.h"
#include "data/journal_entry.h"
#include "data/milestone.h"
#include "data/ordered_map.h"
#include "data/plan_task.h"
#include "data/task_list.h"

#include <QByteArray>
#include <QHash>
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

// What reading a document could not keep although the text was readable, so the store can keep
// the text for the user.
struct DocumentReadNotes {
    // Journal members under a key without a date whose entry could not move to a key of its own.
    int droppedJournalMembers = 0;
    // Values of another kind where records belong (an element of a record array, a list's item,
    // the journal or the co-edits), left out of the document.
    int skippedValues = 0;

    // Whether the next save would lose something the text holds.
    [[nodiscard]] bool leftOutAnything() const { return droppedJournalMembers > 0 || skippedValues > 0; }
};

// The whole user document. Its JSON form is the stored document, the source of sync snapshots and
// the partner's shared document.
struct AppData {
    QList<TaskList> lists;
    QList<PlanTask> tasks; // new tasks go to the front
    QList<Habit> habits;
    Journal journal;
    QList<Milestone> milestones;          // new ones are appended
    QList<TrashEntry> trash;              // deleted list items, newest first after each purge
    QList<JournalTrashItem> journalTrash; // deleted journal entries, newest first, at most 15
    CoEdits coedits;

    // "journalTrash" and "coedits" are written only when not empty. The journal keeps its order in
    // memory only: JSON objects are written with their keys sorted.
    [[nodiscard]] QJsonObject toJson() const;
    // Nothing when the document is unreadable: a collection that must be an array is something
    // else, a journal member is not an object, or a record cannot be read. Of several records
    // with one id (tasks, lists, list items across lists, habits, milestones) the newest by its
    // stamp is kept, the first of equals, in the place of the first.
    [[nodiscard]] static std::optional<AppData> fromJson(const QJsonObject& json, DocumentReadNotes* notes = nullptr);
    [[nodiscard]] static std::optional<AppData> fromJson(const TapeObject& json, DocumentReadNotes* notes = nullptr);

    // The members of a journal object, read as fromJson reads the document's "journal".
    [[nodiscard]] static std::optional<Journal> journalFromJson(const QJsonObject& members);
    [[nodiscard]] static std::optional<Journal> journalFromJson(const TapeObject& members);

    // Compact JSON text, streamed from the records: byte for byte what QJsonDocument writes of
    // toJson(). Equal documents give equal text.
    [[nodiscard]] QByteArray encode() const;
    // Nothing when the text is not JSON, its top value is not an object, or fromJson fails.
    // Numbers beyond every machine range are read as the largest of their sign.
    [[nodiscard]] static std::optional<AppData> decode(const QByteArray& text, DocumentReadNotes* notes = nullptr);

    friend bool operator==(const AppData&, const AppData&) = default;
};

// The value of the document's "coedits" member, as encode() writes it.
void writeCoEdits(JsonTextWriter& out, const CoEdits& coedits);

// The initial document: every collection empty.
[[nodiscard]] AppData seedData();

// Whether the document still holds the default list of earlier versions, id "inbox".
[[nodiscard]] bool hasInboxList(const AppData& data);
// Moves the items of every "inbox" list to the front of the reserved default list, creating it
// at the front of the lists when missing, and removes the inbox list. Nothing is stamped. An item
// both lists hold stays once, the newer copy by its stamp.
void migrateInboxToUnfiled(AppData& data);

} // namespace veyra
