/*
 * Turns the store's trash into rows of finished text for a view. A change of the store rebuilds
 * all rows in one model reset, and data() then only hands out the strings made there. The acts go
 * to the store and leave the rows alone; these follow when the store reports its change.
 */
#include "lists/list_trash_model.h"

#include "components/top_toast.h"
#include "data/colors.h"
#include "util/clock.h"
#include "util/rewire.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 minuteMs = 60'000;
constexpr qint64 hourMs = 3'600'000;
constexpr qint64 dayMs = 86'400'000;

// The result points into data.lists, so it holds only while that data is unchanged. Null when no
// list has the id.
const TaskList* listOf(const AppData& data, const QString& listId)
{
    const auto found = std::find_if(data.lists.cbegin(), data.lists.cend(),
                                    [&listId](const TaskList& list) { return list.id == listId; });
    return found == data.lists.cend() ? nullptr : &*found;
}

} // namespace

ListTrashModel::ListTrashModel(QObject* parent) : QAbstractListModel(parent) {}

void ListTrashModel::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &ListTrashModel::rebuild))
        return;
    // The rows are rebuilt before the signal, so a handler of storeChanged already reads those of
    // the new store.
    rebuild();
    emit storeChanged();
}

void ListTrashModel::rebuild()
{
    // Taken before the rows are cleared, because count() reads them. One entry replacing another
    // leaves the number, and so the signal, alone.
    const int before = count();
    beginResetModel();
    _entries.clear();
    if (_store) {
        const AppData& data = _store->data();
        // Read once, so that all rows are aged against the same moment. The ages become fixed text
        // here and do not advance until the next rebuild.
        const qint64 now = Clock::current().nowMs();
        for (const TrashEntry& entry : data.trash) {
            const TaskList* list = listOf(data, entry.listId);
            _entries.append(Row{
                .itemId = entry.item.id,
                .title = titleOf(entry),
                .source = u"来源："_s + sourceOf(entry, data) + u" · "_s + deletedAgo(entry.at, now),
                .dotColor = colorFromHex(list ? list->color : u"8A8A8A"_s).name(),
            });
        }
    }
    endResetModel();
    if (count() != before)
        emit countChanged();
}

QString ListTrashModel::countText() const
{
    // The limits are only words here: a change to how much the trash keeps needs this text changed
    // too.
    return _entries.isEmpty() ? QString() : u"%1 条 · 最多保留 30 条 / 30 天"_s.arg(_entries.size());
}

// The model is flat: a valid parent is a row, and rows have no children.
int ListTrashModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ListTrashModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = _entries.at(index.row());
    switch (role) {
    case ItemIdRole: return row.itemId;
    case TitleRole: return row.title;
    case SourceRole: return row.source;
    case DotColorRole: return row.dotColor;
    default: return {};
    }
}

QHash<int, QByteArray> ListTrashModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"}, {SourceRole, "source"}, {DotColorRole, "dotColor"}};
}

bool ListTrashModel::restore(const QString& itemId)
{
    if (!_store)
        return false;
    if (_store->restoreTrashEntry(itemId))
        return true;
    showTopToast(u"条目已不存在"_s);
    return false;
}

// Unlike restore(), a failure here shows no toast; the caller only gets false.
bool ListTrashModel::permanentlyDelete(const QString& itemId)
{
    return _store && _store->permanentlyDeleteTrash(itemId);
}

void ListTrashModel::clear()
{
    if (_store)
        _store->clearTrash();
}

QString ListTrashModel::titleOf(const TrashEntry& entry)
{
    const QString title = entry.item.title.trimmed();
    return title.isEmpty() ? u"（无标题）"_s : title;
}

QString ListTrashModel::sourceOf(const TrashEntry& entry, const AppData& data)
{
    // The reserved id is tested before the lookup, so its entries get this label whatever the
    // list's stored name, and even when no such list is found.
    if (entry.listId == unfiledListId())
        return u"未分类"_s;
    const TaskList* list = listOf(data, entry.listId);
    return list ? list->name : u"未分类（原清单已删除）"_s;
}

QString ListTrashModel::deletedAgo(qint64 at, qint64 now)
{
    // Tested first, as a time of 0 would otherwise be counted from 1970 and read as many thousands
    // of days.
    if (at <= 0)
        return u"旧数据，无删除时间"_s;
    const qint64 age = now - at; // negative when the deleting device's clock ran ahead
    if (age < minuteMs)
        return u"删除于刚刚"_s;
    // The units are tried from the smallest up, and the division drops the remainder: 3,599,999 ms
    // gives 59 minutes, 3,600,000 ms gives 1 hour, and 47 hours give 1 day.
    if (age < hourMs)
        return u"删除于 %1 分钟前"_s.arg(age / minuteMs);
    if (age < dayMs)
        return u"删除于 %1 小时前"_s.arg(age / hourMs);
    return u"删除于 %1 天前"_s.arg(age / dayMs);
}

} // namespace veyra
