/*
 * Converts lists, their items and trashed items to and from JSON, and maps a list's two sharing
 * flags to a single mode. Each record can be built as a QJsonObject or written straight to text,
 * so a new stored field has to go into both forms and into the reader. Reading is one template per
 * record, reached through `fromJson` for either JSON representation, which keeps the rules the
 * same for both. Lists and trash entries read their items through ListItem::fromJson, so a refused
 * item also refuses whatever holds it.
 */
#include "data/task_list.h"

#include "data/enum_names.h"
#include "data/json_readers.h"
#include "data/json_text_writer.h"
#include "data/trash_json.h"

#include <QJsonArray>

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QString unfiledListId() { return u"unfiled"_s; }

QJsonObject ListItem::toJson() const
{
    return {
        {"u"_L1, updatedAt},
        {"id"_L1, id},
        {"title"_L1, title},
        {"done"_L1, done},
        {"sort"_L1, sort},
        {"note"_L1, note},
        {"attached"_L1, toJsonArray(attached)},
        {"date"_L1, date},
    };
}

void ListItem::writeJson(JsonTextWriter& out) const
{
    // Members go out in ascending key order, the order in which QJsonObject keeps its keys, so
    // both forms list them alike; a new member belongs at its sorted place, not at the end.
    out.startObject();
    out.member("attached"_L1, attached);
    out.member("date"_L1, date);
    out.member("done"_L1, done);
    out.member("id"_L1, id);
    out.member("note"_L1, note);
    out.member("sort"_L1, sort);
    out.member("title"_L1, title);
    out.member("u"_L1, updatedAt);
    out.endObject();
}

namespace {

// "item" sorts before "listId", so writeTrashJson puts the record ahead of the origin: at, item,
// listId.
constexpr TrashJsonNames trashNames{.record = "item"_L1, .origin = "listId"_L1};

template <typename Object>
std::optional<ListItem> readItem(const Object& json)
{
    // Only this member can make an item unreadable; the others are assigned as read, with no check
    // here.
    const std::optional<QStringList> attached = jStringList(json, "attached"_L1);
    if (!attached)
        return std::nullopt;
    ListItem item;
    item.attached = *attached;
    item.date = jStr(json, "date"_L1);
    item.done = jBool(json, "done"_L1);
    item.id = jStr(json, "id"_L1);
    item.note = jStr(json, "note"_L1);
    item.sort = jInt(json, "sort"_L1);
    item.title = jStr(json, "title"_L1);
    item.updatedAt = jInt(json, "u"_L1);
    return item;
}

template <typename Object>
std::optional<TaskList> readList(const Object& json)
{
    const auto itemValues = jArrayOrAbsent(json, "items"_L1);
    if (!itemValues)
        return std::nullopt;
    TaskList list;
    list.items.reserve(itemValues->size());
    for (const auto& value : *itemValues) {
        // A value that is no object is dropped and the rest of the list still reads, whereas an
        // object that ListItem refuses makes the whole list unreadable: `[3, {…}]` gives one item,
        // provided the object reads.
        if (!value.isObject())
            continue;
        std::optional<ListItem> item = ListItem::fromJson(value.toObject());
        if (!item)
            return std::nullopt;
        list.items.append(std::move(*item));
    }
    list.coEdit = jBool(json, "coEdit"_L1);
    list.color = jStr(json, "color"_L1, u"3E6B4F"_s);
    list.id = jStr(json, "id"_L1);
    list.name = jStr(json, "name"_L1);
    list.shared = jBool(json, "shared"_L1);
    list.updatedAt = jInt(json, "u"_L1);
    return list;
}

template <typename Object>
std::optional<TrashEntry> readTrashEntry(const Object& json)
{
    const auto itemValue = json.value(trashNames.record);
    std::optional<ListItem> item = ListItem::fromJson(itemValue.toObject());
    if (!item)
        return std::nullopt;
    TrashEntry entry;
    entry.at = jInt(json, "at"_L1);
    entry.item = std::move(*item);
    entry.listId = jStr(json, trashNames.origin);
    // An entry without an origin is assigned to the default list, so it names a list after
    // reading; writing it back then stores that id.
    if (entry.listId.isEmpty())
        entry.listId = unfiledListId();
    return entry;
}

} // namespace

std::optional<ListItem> ListItem::fromJson(const QJsonObject& json) { return readItem(json); }
std::optional<ListItem> ListItem::fromJson(const TapeObject& json) { return readItem(json); }

QString toString(ListShareMode mode)
{
    static constexpr EnumNames<ListShareMode, 3> names{"ListShareMode"_L1, {"off"_L1, "readOnly"_L1, "coEdit"_L1}};
    return names.diagnostic(mode);
}

int TaskList::doneCount() const
{
    return static_cast<int>(
        std::count_if(items.cbegin(), items.cend(), [](const ListItem& item) { return item.done; }));
}

ListShareMode TaskList::shareMode() const
{
    // `shared` decides first: a stored `coEdit` of true with `shared` false, which the reader lets
    // through, still counts as off.
    if (!shared)
        return ListShareMode::off;
    return coEdit ? ListShareMode::coEdit : ListShareMode::readOnly;
}

void TaskList::setShareMode(ListShareMode mode)
{
    // off gives false/false, readOnly true/false and coEdit true/true, so this never leaves
    // `coEdit` set without `shared`.
    shared = mode != ListShareMode::off;
    coEdit = mode == ListShareMode::coEdit;
}

QJsonObject TaskList::toJson() const
{
    QJsonArray itemArray;
    for (const ListItem& item : items)
        itemArray.append(item.toJson());
    return {
        {"id"_L1, id},           {"u"_L1, updatedAt},   {"name"_L1, name},     {"color"_L1, color},
        {"items"_L1, itemArray}, {"shared"_L1, shared}, {"coEdit"_L1, coEdit},
    };
}

void TaskList::writeJson(JsonTextWriter& out) const
{
    out.startObject();
    out.member("coEdit"_L1, coEdit);
    out.member("color"_L1, color);
    out.member("id"_L1, id);
    out.key("items"_L1);
    out.startArray();
    for (const ListItem& item : items)
        item.writeJson(out);
    out.endArray();
    out.member("name"_L1, name);
    out.member("shared"_L1, shared);
    out.member("u"_L1, updatedAt);
    out.endObject();
}

std::optional<TaskList> TaskList::fromJson(const QJsonObject& json) { return readList(json); }
std::optional<TaskList> TaskList::fromJson(const TapeObject& json) { return readList(json); }

QJsonObject TrashEntry::toJson() const { return trashToJson(trashNames, item, listId, at); }
void TrashEntry::writeJson(JsonTextWriter& out) const { writeTrashJson(out, trashNames, item, listId, at); }

std::optional<TrashEntry> TrashEntry::fromJson(const QJsonObject& json) { return readTrashEntry(json); }
std::optional<TrashEntry> TrashEntry::fromJson(const TapeObject& json) { return readTrashEntry(json); }

} // namespace veyra
