#include "data/app_data.h"

#include "data/json_readers.h"
#include "util/dates.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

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

// The records of the array under key: object elements are read, others skipped. Nothing when the
// value is present and not an array, or when a record cannot be read.
template <typename Record>
std::optional<QList<Record>> readRecords(const QJsonObject& json, QLatin1StringView key)
{
    const std::optional<QJsonArray> array = jArrayOrAbsent(json, key);
    if (!array)
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue& value : *array) {
        if (!value.isObject())
            continue;
        std::optional<Record> record = Record::fromJson(value.toObject());
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// Members whose key has no date part are dropped; a member that is not an object fails the read.
std::optional<Journal> readJournal(const QJsonObject& json)
{
    Journal journal;
    const QJsonObject members = json.value("journal"_L1).toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!_isDateKey(journalKeyDate(it.key())))
            continue;
        if (!it.value().isObject())
            return std::nullopt;
        std::optional<JournalEntry> entry = JournalEntry::fromJson(it.value().toObject());
        if (!entry)
            return std::nullopt;
        journal.insert(it.key(), std::move(*entry));
    }
    return journal;
}

std::optional<CoEdits> readCoEdits(const QJsonObject& json)
{
    CoEdits coedits;
    const QJsonObject lists = json.value("coedits"_L1).toObject();
    for (auto list = lists.begin(); list != lists.end(); ++list) {
        const QJsonObject items = list.value().toObject();
        QMap<QString, ListItem> read;
        for (auto item = items.begin(); item != items.end(); ++item) {
            if (!item.value().isObject())
                continue;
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
std::optional<QList<TrashEntry>> readTrash(const QJsonObject& json)
{
    const std::optional<QList<TrashEntry>> entries = readRecords<TrashEntry>(json, "trash"_L1);
    const std::optional<QList<ListItem>> oldItems = readRecords<ListItem>(json, "unfiledTrash"_L1);
    if (!entries || !oldItems)
        return std::nullopt;

    QList<TrashEntry> trash;
    QHash<QString, qsizetype> positionOfItem;
    for (const TrashEntry& entry : *entries) {
        const auto known = positionOfItem.constFind(entry.item.id);
        if (known == positionOfItem.cend()) {
            positionOfItem.insert(entry.item.id, trash.size());
            trash.append(entry);
        } else if (entry.at > trash[*known].at) {
            trash[*known] = entry;
        }
    }
    for (const ListItem& item : *oldItems) {
        if (positionOfItem.contains(item.id))
            continue;
        positionOfItem.insert(item.id, trash.size());
        trash.append(TrashEntry{.listId = unfiledListId(), .item = item, .at = 0});
    }
    return trash;
}

} // namespace

QJsonObject AppData::toJson() const
{
    QJsonObject journalObject;
    for (const auto& [key, entry] : journal)
        journalObject.insert(key, entry.toJson());

    QJsonObject json{
        {"lists"_L1, recordArray(lists)},
        {"tasks"_L1, recordArray(tasks)},
        {"habits"_L1, recordArray(habits)},
        {"journal"_L1, journalObject},
        {"milestones"_L1, recordArray(milestones)},
        {"trash"_L1, recordArray(trash)},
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

std::optional<AppData> AppData::fromJson(const QJsonObject& json)
{
    std::optional<Journal> journal = readJournal(json);
    std::optional<CoEdits> coedits = readCoEdits(json);
    std::optional<QList<TaskList>> lists = readRecords<TaskList>(json, "lists"_L1);
    std::optional<QList<PlanTask>> tasks = readRecords<PlanTask>(json, "tasks"_L1);
    std::optional<QList<Habit>> habits = readRecords<Habit>(json, "habits"_L1);
    std::optional<QList<Milestone>> milestones = readRecords<Milestone>(json, "milestones"_L1);
    std::optional<QList<TrashEntry>> trash = readTrash(json);
    std::optional<QList<JournalTrashItem>> journalTrash = readRecords<JournalTrashItem>(json, "journalTrash"_L1);
    if (!journal || !coedits || !lists || !tasks || !habits || !milestones || !trash || !journalTrash)
        return std::nullopt;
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

QByteArray AppData::encode() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Compact); }

std::optional<AppData> AppData::decode(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

AppData seedData() { return AppData(); }

} // namespace veyra
