#include "data/app_data.h"

#include "data/json_readers.h"
#include "data/json_tape.h"
#include "data/json_text_writer.h"
#include "util/dates.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <numeric>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename Record>
QJsonArray recordArray(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(record.toJson());
    return array;
}

// Whether a value that should hold records is there and of another kind.
template <typename Value>
bool isPresentAndNotObject(const Value& value)
{
    return !value.isObject() && !value.isUndefined() && !value.isNull();
}

// The records of the array under key: object elements are read, others skipped and counted.
// Nothing when the value is present and not an array, or when a record cannot be read.
template <typename Record, typename Object>
std::optional<QList<Record>> readRecords(const Object& json, QLatin1StringView key, int& skipped)
{
    const auto array = jArrayOrAbsent(json, key);
    if (!array)
        return std::nullopt;
    QList<Record> records;
    records.reserve(array->size());
    for (const auto& value : *array) {
        if (!value.isObject()) {
            ++skipped;
            continue;
        }
        std::optional<Record> record = Record::fromJson(value.toObject());
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// Keeps one record per id, in the place of the first: two live copies of one entity would both
// be stamped at every change. `fold` takes each later copy into the kept one.
template <typename Record, typename Fold>
void keepOnePerId(QList<Record>& records, Fold fold)
{
    QHash<QString, qsizetype> firstOf;
    firstOf.reserve(records.size());
    QList<qsizetype> duplicates;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // One look-up per record: the slot is new when the map grew.
        const qsizetype known = firstOf.size();
        qsizetype& first = firstOf[records[i].id];
        if (firstOf.size() != known) {
            first = i;
            continue;
        }
        fold(records[first], records[i]);
        duplicates.append(i);
    }
    for (auto it = duplicates.crbegin(); it != duplicates.crend(); ++it)
        records.removeAt(*it);
}

// The newer copy by its stamp, the first of equals.
template <typename Record>
void keepNewestPerId(QList<Record>& records)
{
    keepOnePerId(records, [](Record& kept, const Record& other) {
        if (other.updatedAt > kept.updatedAt)
            kept = other;
    });
}

// A list's own fields come from its newer copy; the items of every copy stay, as entities of
// their own (see keepNewestItemPerId).
void keepNewestListPerId(QList<TaskList>& lists)
{
    keepOnePerId(lists, [](TaskList& kept, const TaskList& other) {
        QList<ListItem> items = kept.items + other.items;
        if (other.updatedAt > kept.updatedAt)
            kept = other;
        kept.items = std::move(items);
    });
}

// List items are entities across all lists: an item held by two lists stays in the first one.
void keepNewestItemPerId(QList<TaskList>& lists)
{
    struct Place {
        qsizetype list;
        qsizetype item;
    };
    QHash<QString, Place> firstOf;
    firstOf.reserve(std::accumulate(lists.cbegin(), lists.cend(), qsizetype(0),
                                    [](qsizetype sum, const TaskList& list) { return sum + list.items.size(); }));
    QList<Place> duplicates;
    for (qsizetype l = 0; l < lists.size(); ++l) {
        for (qsizetype i = 0; i < lists[l].items.size(); ++i) {
            const ListItem& item = lists[l].items[i];
            const auto known = firstOf.constFind(item.id);
            if (known == firstOf.cend()) {
                firstOf.insert(item.id, Place{l, i});
                continue;
            }
            ListItem& kept = lists[known->list].items[known->item];
            if (item.updatedAt > kept.updatedAt)
                kept = item;
            duplicates.append(Place{l, i});
        }
    }
    for (auto it = duplicates.crbegin(); it != duplicates.crend(); ++it)
        lists[it->list].items.removeAt(it->item);
}

// Members whose key has a date part are kept under it; a member that is not an object fails the
// read. An entry under a key without a date moves to the key its own date and id give, unless
// that key is taken or the entry has no date: those are counted as dropped.
template <typename Object>
std::optional<Journal> readJournal(const Object& members, int& dropped)
{
    Journal journal;
    journal.reserve(members.size());
    QList<JournalEntry> misplaced;
    for (auto it = members.begin(); it != members.end(); ++it) {
        const QString key = it.key();
        const auto value = it.value();
        if (!_isDateKey(journalKeyDate(key))) {
            std::optional<JournalEntry> entry
                = value.isObject() ? JournalEntry::fromJson(value.toObject()) : std::nullopt;
            if (entry && _isDateKey(entry->date))
                misplaced.append(std::move(*entry));
            else
                ++dropped;
            continue;
        }
        if (!value.isObject())
            return std::nullopt;
        std::optional<JournalEntry> entry = JournalEntry::fromJson(value.toObject());
        if (!entry)
            return std::nullopt;
        journal.insert(key, std::move(*entry));
    }
    for (JournalEntry& entry : misplaced) {
        const QString key = journalKeyOf(entry);
        if (journal.contains(key))
            ++dropped;
        else
            journal.insert(key, std::move(entry));
    }
    return journal;
}

template <typename Object>
std::optional<CoEdits> readCoEdits(const Object& json, int& skipped)
{
    CoEdits coedits;
    const auto listsValue = json.value("coedits"_L1);
    skipped += isPresentAndNotObject(listsValue) ? 1 : 0;
    const auto lists = listsValue.toObject();
    for (auto list = lists.begin(); list != lists.end(); ++list) {
        skipped += isPresentAndNotObject(list.value()) ? 1 : 0;
        const auto items = list.value().toObject();
        QMap<QString, ListItem> read;
        for (auto item = items.begin(); item != items.end(); ++item) {
            if (!item.value().isObject()) {
                ++skipped;
                continue;
            }
            std::optional<ListItem> listItem = ListItem::fromJson(item.value().toObject());
            if (!listItem)
                return std::nullopt;
            read.insert(item.key(), std::move(*listItem));
        }
        if (!read.isEmpty())
            coedits.insert(list.key(), std::move(read));
    }
    return coedits;
}

// One entry per item id: a later entry wins only when it was deleted strictly later, and then
// takes the earlier one's place. Items of the old trash of the default list join with time 0.
template <typename Object>
std::optional<QList<TrashEntry>> readTrash(const Object& json, int& skipped)
{
    std::optional<QList<TrashEntry>> trash = readRecords<TrashEntry>(json, "trash"_L1, skipped);
    const std::optional<QList<ListItem>> oldItems = readRecords<ListItem>(json, "unfiledTrash"_L1, skipped);
    if (!trash || !oldItems)
        return std::nullopt;

    QHash<QString, qsizetype> positionOfItem;
    QList<qsizetype> duplicates;
    for (qsizetype i = 0; i < trash->size(); ++i) {
        const TrashEntry& entry = (*trash)[i];
        const auto known = positionOfItem.constFind(entry.item.id);
        if (known == positionOfItem.cend()) {
            positionOfItem.insert(entry.item.id, i);
            continue;
        }
        if (entry.at > (*trash)[*known].at)
            (*trash)[*known] = entry;
        duplicates.append(i);
    }
    for (auto it = duplicates.crbegin(); it != duplicates.crend(); ++it)
        trash->removeAt(*it);
    for (const ListItem& item : *oldItems) {
        if (positionOfItem.contains(item.id))
            continue;
        positionOfItem.insert(item.id, trash->size());
        trash->append(TrashEntry{.listId = unfiledListId(), .item = item, .at = 0});
    }
    return trash;
}

// The elements of the lists' item arrays that are not items; the list reader skips them.
template <typename Object>
int skippedListItems(const Object& json)
{
    int skipped = 0;
    for (const auto& list : json.value("lists"_L1).toArray()) {
        for (const auto& item : list.toObject().value("items"_L1).toArray())
            skipped += item.isObject() ? 0 : 1;
    }
    return skipped;
}

template <typename Object>
std::optional<AppData> readDocument(const Object& json, DocumentReadNotes* notes)
{
    int droppedJournalMembers = 0;
    int skipped = 0;
    std::optional<CoEdits> coedits = readCoEdits(json, skipped);
    std::optional<QList<Habit>> habits = readRecords<Habit>(json, "habits"_L1, skipped);
    const auto journalValue = json.value("journal"_L1);
    skipped += isPresentAndNotObject(journalValue) ? 1 : 0;
    std::optional<Journal> journal = readJournal(journalValue.toObject(), droppedJournalMembers);
    std::optional<QList<JournalTrashItem>> journalTrash
        = readRecords<JournalTrashItem>(json, "journalTrash"_L1, skipped);
    std::optional<QList<TaskList>> lists = readRecords<TaskList>(json, "lists"_L1, skipped);
    std::optional<QList<Milestone>> milestones = readRecords<Milestone>(json, "milestones"_L1, skipped);
    std::optional<QList<PlanTask>> tasks = readRecords<PlanTask>(json, "tasks"_L1, skipped);
    std::optional<QList<TrashEntry>> trash = readTrash(json, skipped);
    if (!journal || !coedits || !lists || !tasks || !habits || !milestones || !trash || !journalTrash)
        return std::nullopt;
    skipped += skippedListItems(json);
    keepNewestListPerId(*lists);
    keepNewestItemPerId(*lists);
    keepNewestPerId(*tasks);
    keepNewestPerId(*habits);
    keepNewestPerId(*milestones);
    if (notes) {
        notes->droppedJournalMembers = droppedJournalMembers;
        notes->skippedValues = skipped;
    }
    return AppData{
        .lists = std::move(*lists),
        .tasks = std::move(*tasks),
        .habits = std::move(*habits),
        .journal = std::move(*journal),
        .milestones = std::move(*milestones),
        .trash = std::move(*trash),
        .journalTrash = std::move(*journalTrash),
        .coedits = std::move(*coedits),
    };
}

// About what an entity takes as text, so that the writer seldom grows its buffer.
constexpr qsizetype expectedBytesPerRecord = 320;

} // namespace

QJsonObject AppData::toJson() const
{
    QJsonObject journalObject;
    for (const auto& [key, entry] : journal)
        journalObject.insert(key, entry.toJson());

    QJsonObject json{
        {"lists"_L1, recordArray(lists)},           {"tasks"_L1, recordArray(tasks)},
        {"habits"_L1, recordArray(habits)},         {"journal"_L1, journalObject},
        {"milestones"_L1, recordArray(milestones)}, {"trash"_L1, recordArray(trash)},
    };
    if (!journalTrash.isEmpty())
        json.insert("journalTrash"_L1, recordArray(journalTrash));
    if (!coedits.isEmpty()) {
        QJsonObject listObjects;
        for (auto list = coedits.cbegin(); list != coedits.cend(); ++list) {
            QJsonObject itemObjects;
            for (auto item = list->cbegin(); item != list->cend(); ++item)
                itemObjects.insert(item.key(), item->toJson());
            listObjects.insert(list.key(), itemObjects);
        }
        json.insert("coedits"_L1, listObjects);
    }
    return json;
}

std::optional<AppData> AppData::fromJson(const QJsonObject& json, DocumentReadNotes* notes)
{
    return readDocument(json, notes);
}

std::optional<AppData> AppData::fromJson(const TapeObject& json, DocumentReadNotes* notes)
{
    return readDocument(json, notes);
}

QByteArray AppData::encode() const
{
    qsizetype records = lists.size() + tasks.size() + habits.size() + journal.size() + milestones.size();
    for (const TaskList& list : lists)
        records += list.items.size();
    static TextSizeEstimate estimate(expectedBytesPerRecord);
    JsonTextWriter out(estimate.bytesFor(records));
    out.startObject();
    if (!coedits.isEmpty()) {
        out.key("coedits"_L1);
        writeCoEdits(out, coedits);
    }
    out.recordsMember("habits"_L1, habits);
    out.key("journal"_L1);
    out.startObject();
    for (const auto* entry : journal.sortedByKey()) {
        out.key(entry->first);
        entry->second.writeJson(out);
    }
    out.endObject();
    if (!journalTrash.isEmpty())
        out.recordsMember("journalTrash"_L1, journalTrash);
    out.recordsMember("lists"_L1, lists);
    out.recordsMember("milestones"_L1, milestones);
    out.recordsMember("tasks"_L1, tasks);
    out.recordsMember("trash"_L1, trash);
    out.endObject();
    QByteArray text = out.take();
    estimate.learn(records, text.size());
    return text;
}

std::optional<AppData> AppData::decode(const QByteArray& text, DocumentReadNotes* notes)
{
    if (const std::optional<JsonTape> tape = JsonTape::parse(text)) {
        if (!tape->root().isObject())
            return std::nullopt;
        return fromJson(tape->root().toObject(), notes);
    }
    // Texts the fast parser refuses but QJsonDocument reads (a lone surrogate escape, a control
    // character left unescaped) are read as they always were.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(JsonTape::withNumbersInRange(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object(), notes);
}

std::optional<Journal> AppData::journalFromJson(const QJsonObject& members)
{
    int dropped = 0;
    return readJournal(members, dropped);
}

std::optional<Journal> AppData::journalFromJson(const TapeObject& members)
{
    int dropped = 0;
    return readJournal(members, dropped);
}

void writeCoEdits(JsonTextWriter& out, const CoEdits& coedits)
{
    out.startObject();
    for (auto list = coedits.cbegin(); list != coedits.cend(); ++list) {
        out.key(list.key());
        out.startObject();
        for (auto item = list->cbegin(); item != list->cend(); ++item) {
            out.key(item.key());
            item->writeJson(out);
        }
        out.endObject();
    }
    out.endObject();
}

AppData seedData() { return AppData(); }

namespace {

const QString inboxListId = u"inbox"_s;

} // namespace

bool hasInboxList(const AppData& data)
{
    return std::any_of(data.lists.cbegin(), data.lists.cend(),
                       [](const TaskList& list) { return list.id == inboxListId; });
}

void migrateInboxToUnfiled(AppData& data)
{
    for (qsizetype i = 0; i < data.lists.size();) {
        if (data.lists[i].id != inboxListId) {
            ++i;
            continue;
        }
        TaskList inbox = data.lists.takeAt(i);
        const auto unfiled = std::find_if(data.lists.begin(), data.lists.end(),
                                          [](const TaskList& list) { return list.id == unfiledListId(); });
        if (unfiled != data.lists.end()) {
            unfiled->items = inbox.items + unfiled->items;
            keepNewestPerId(unfiled->items);
        } else {
            data.lists.prepend(
                TaskList{.id = unfiledListId(), .name = u"未分类"_s, .color = u"8A8A8A"_s, .items = inbox.items});
            ++i;
        }
    }
}

} // namespace veyra
