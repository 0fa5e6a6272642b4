/*
 * Lists past one-off tasks that were left undone, one per title, and copies a chosen one to today.
 * candidates() picks and orders the tasks from the store's data, and rebuild() turns them into
 * rows and hands these to applyRows. The added flag comes from _addedTitles, which rebuilds leave
 * alone, so a copied task stays listed with its mark. The marks go by title, like the grouping, so
 * they hold even if another task comes to stand for that title.
 */
#include "plan/find_old_tasks.h"

#include "plan/copy_to_today.h"

#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <QHash>
#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// What counts as old is counted back from today.
FindOldTasksModel::FindOldTasksModel(QObject* parent) : KeyedRowModel(parent)
{
    TodaySource::follow(this, &FindOldTasksModel::rebuild);
}

void FindOldTasksModel::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &FindOldTasksModel::rebuild))
        return;
    rebuild();
    emit storeChanged();
}

void FindOldTasksModel::setSync(SyncService* sync)
{
    if (_sync == sync)
        return;
    _sync = sync;
    emit syncChanged();
}

QList<PlanTask> FindOldTasksModel::candidates(const AppData& data, QDate today)
{
    const QString todayKey = dateKey(today);
    QHash<QString, qsizetype> placeOfTitle;
    QList<PlanTask> kept;
    for (const PlanTask& task : data.tasks) {
        // Date keys order as text; the task's own done dates count as done too.
        if (task.done || task.archived || task.repeats() || task.date.isEmpty() || task.date >= todayKey
            || task.doneDates.contains(task.date))
            continue;
        // The map holds positions in `kept` rather than pointers, so its entries stay right when
        // the list grows.
        const auto place = placeOfTitle.constFind(task.title);
        if (place == placeOfTitle.cend()) {
            placeOfTitle.insert(task.title, kept.size());
            kept.append(task);
            continue;
        }
        PlanTask& held = kept[*place];
        // For one title the later date wins, then the greater updatedAt; if both are equal, the
        // task read last replaces the held one. A task of 2026-03-04 thus replaces one of
        // 2026-03-01. It takes over the held place, and the sort below puts it in order.
        if (task.date > held.date || (task.date == held.date && task.updatedAt >= held.updatedAt))
            held = task;
    }
    std::ranges::stable_sort(kept, [](const PlanTask& a, const PlanTask& b) {
        if (a.date != b.date)
            return a.date > b.date;
        return a.updatedAt > b.updatedAt;
    });
    return kept;
}

QString FindOldTasksModel::subtitle(const PlanTask& task)
{
    QStringList parts;
    const QStringList date = task.date.split(u'-');
    bool monthOk = false;
    bool dayOk = false;
    // A date that does not split into three parts leaves both flags false, so the day is left out.
    // Parsing to numbers drops the leading zeros: 2026-03-05 reads 3月5日.
    const int month = date.size() == 3 ? date.at(1).toInt(&monthOk) : 0;
    const int day = date.size() == 3 ? date.at(2).toInt(&dayOk) : 0;
    if (monthOk && dayOk)
        parts.append(u"%1月%2日"_s.arg(month).arg(day));
    if (!task.start.isEmpty())
        parts.append(task.start);
    return parts.isEmpty() ? u"未设日期"_s : parts.join(u" · "_s);
}

void FindOldTasksModel::addToToday(const QString& taskId)
{
    if (!_store)
        return;
    const std::optional<PlanTask> old = _store->taskById(taskId);
    if (!old)
        return;
    // Marked first: the store's change notice rebuilds the rows.
    _addedTitles.insert(old->title);
    copyTaskToToday(*_store, _sync, *old);
    // Called here too, so that the new mark reaches the rows without relying on the store's
    // notice.
    rebuild();
}

void FindOldTasksModel::rebuild()
{
    QList<FindOldTaskRow> rows;
    if (_store) {
        for (PlanTask& task : candidates(_store->data(), today())) {
            const bool added = _addedTitles.contains(task.title);
            // Braced initializers run in order, so the id is copied before the task is moved from.
            // Listing `task` first would read the id from a moved-from object; `added` is worked
            // out beforehand for the same reason.
            rows.append(FindOldTaskRow{.id = task.id, .task = std::move(task), .added = added});
        }
    }
    if (applyRows(rows))
        emit countChanged();
}

QVariant FindOldTasksModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FindOldTaskRow& row = rowAt(index.row());
    switch (Role(role)) {
    case IdRole: return row.id;
    case TitleRole: return row.task.title;
    case SubtitleRole: return subtitle(row.task);
    case AddedRole: return row.added;
    }
    return {};
}

QHash<int, QByteArray> FindOldTasksModel::roleNames() const
{
    return {{IdRole, "taskId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {AddedRole, "added"}};
}

} // namespace veyra
