#include "data/task_list.h"

#include "data/enum_names.h"
#include "data/json_readers.h"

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

std::optional<ListItem> ListItem::fromJson(const QJsonObject& json)
{
    const std::optional<QStringList> attached = jStringList(json, "attached"_L1);
    if (!attached)
        return std::nullopt;
    ListItem item;
    item.updatedAt = jInt(json, "u"_L1);
    item.id = jStr(json, "id"_L1);
    item.title = jStr(json, "title"_L1);
    item.done = jBool(json, "done"_L1);
    item.sort = jInt(json, "sort"_L1);
    item.note = jStr(json, "note"_L1);
    item.attached = *attached;
    item.date = jStr(json, "date"_L1);
    return item;
}

QString toString(ListShareMode mode)
{
    static constexpr EnumNames<ListShareMode, 3> names{"ListShareMode"_L1, {"off"_L1, "readOnly"_L1, "coEdit"_L1}};
    return names.diagnostic(mode);
}

int TaskList::doneCount() const
{
    return static_cast<int>(std::count_if(items.cbegin(), items.cend(), [](const ListItem& item) { return item.done; }));
}

ListShareMode TaskList::shareMode() const
{
    if (!shared)
        return ListShareMode::off;
    return coEdit ? ListShareMode::coEdit : ListShareMode::readOnly;
}

void TaskList::setShareMode(ListShareMode mode)
{
    shared = mode != ListShareMode::off;
    coEdit = mode == ListShareMode::coEdit;
}

QJsonObject TaskList::toJson() const
{
    QJsonArray itemArray;
    for (const ListItem& item : items)
        itemArray.append(item.toJson());
    return {
        {"id"_L1, id},
        {"u"_L1, updatedAt},
        {"name"_L1, name},
        {"color"_L1, color},
        {"items"_L1, itemArray},
        {"shared"_L1, shared},
        {"coEdit"_L1, coEdit},
    };
}

std::optional<TaskList> TaskList::fromJson(const QJsonObject& json)
{
    const std::optional<QJsonArray> itemValues = jArrayOrAbsent(json, "items"_L1);
    if (!itemValues)
        return std::nullopt;
    TaskList list;
    for (const QJsonValue& value : *itemValues) {
        if (!value.isObject())
            continue;
        std::optional<ListItem> item = ListItem::fromJson(value.toObject());
        if (!item)
            return std::nullopt;
        list.items.append(std::move(*item));
    }
    list.id = jStr(json, "id"_L1);
    list.updatedAt = jInt(json, "u"_L1);
    list.name = jStr(json, "name"_L1);
    list.color = jStr(json, "color"_L1, u"3E6B4F"_s);
    list.shared = jBool(json, "shared"_L1);
    list.coEdit = jBool(json, "coEdit"_L1);
    return list;
}

QJsonObject TrashEntry::toJson() const
{
    return {
        {"listId"_L1, listId},
        {"item"_L1, item.toJson()},
        {"at"_L1, at},
    };
}

std::optional<TrashEntry> TrashEntry::fromJson(const QJsonObject& json)
{
    const QJsonValue itemValue = json.value("item"_L1);
    std::optional<ListItem> item = ListItem::fromJson(itemValue.isObject() ? itemValue.toObject() : QJsonObject());
    if (!item)
        return std::nullopt;
    TrashEntry entry;
    entry.listId = jStr(json, "listId"_L1);
    if (entry.listId.isEmpty())
        entry.listId = unfiledListId();
    entry.item = std::move(*item);
    entry.at = jInt(json, "at"_L1);
    return entry;
}

} // namespace veyra
