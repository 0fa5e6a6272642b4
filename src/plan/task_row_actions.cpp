#include "plan/task_row_actions.h"

#include "data/app_store.h"
#include "platform/haptics.h"
#include "components/top_toast.h"
#include "util/dates.h"

#include <QTimer>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

TaskRowActions::TaskRowActions(QObject* parent) : QObject(parent) {}

TaskRowActions::~TaskRowActions()
{
    if (_pending == Removal::archive || _pending == Removal::remove)
        performLater(_pending);
}

void TaskRowActions::setStore(AppStore* store)
{
    if (_store == store)
        return;
    _store = store;
    emit storeChanged();
}

void TaskRowActions::setTaskId(const QString& taskId)
{
    if (_taskId == taskId)
        return;
    _taskId = taskId;
    setPending(Removal::none);
    emit taskIdChanged();
}

void TaskRowActions::setDayKey(const QString& dayKey)
{
    if (_dayKey == dayKey)
        return;
    _dayKey = dayKey;
    emit dayKeyChanged();
}

bool TaskRowActions::setDone(bool done)
{
    if (!_store || busy())
        return false;
    const std::optional<PlanTask> task = _store->taskById(_taskId);
    if (!task)
        return false;
    const QDate day = dateFromKey(_dayKey);
    _store->setTaskDoneOn(_taskId, day, done);
    if (!done) {
        Haptics::current().lightImpact();
        return false;
    }
    // The undo names the task and the day, never a copy of the task: the store may have changed
    // the task (or dropped it) before the action is tapped.
    showTopToast(u"「"_s + task->title + u"」已完成"_s, u"取消打勾"_s, [store = _store, id = _taskId, day] {
        if (store)
            store->setTaskDoneOn(id, day, false);
    });
    return true;
}

bool TaskRowActions::toggleStar()
{
    const std::optional<PlanTask> task = _store ? _store->taskById(_taskId) : std::nullopt;
    if (!task)
        return false;
    const bool starred = !task->starred;
    _store->setTaskStarred(_taskId, starred, dateFromKey(_dayKey));
    if (starred)
        Haptics::current().mediumImpact();
    else
        Haptics::current().lightImpact();
    return starred;
}

void TaskRowActions::undoDone()
{
    if (!_store || busy())
        return;
    _store->setTaskDoneOn(_taskId, dateFromKey(_dayKey), false);
    Haptics::current().lightImpact();
}

void TaskRowActions::moveToToday()
{
    if (_store)
        _store->moveTask(_taskId, dateKey(today()));
}

bool TaskRowActions::beginArchive() { return begin(Removal::archive); }

bool TaskRowActions::beginDelete() { return begin(Removal::remove); }

bool TaskRowActions::begin(Removal removal)
{
    if (busy())
        return false;
    setPending(removal);
    Haptics::current().lightImpact();
    return true;
}

void TaskRowActions::finishRemoval()
{
    const Removal removal = _pending;
    if (removal != Removal::archive && removal != Removal::remove)
        return;
    // Still busy: the row stays inert until the store's change takes it away.
    _pending = Removal::done;
    performLater(removal);
}

// The store's change removes the row: it runs once the caller (the row's own animation, or the
// view dropping the row) has finished.
void TaskRowActions::performLater(Removal removal) const
{
    if (!_store)
        return;
    QTimer::singleShot(0, _store.data(), [store = _store, id = _taskId, removal] {
        if (!store)
            return;
        if (removal == Removal::archive)
            store->archiveTask(id);
        else
            store->deleteTask(id);
    });
}

void TaskRowActions::setPending(Removal removal)
{
    const bool wasBusy = busy();
    _pending = removal;
    if (busy() != wasBusy)
        emit busyChanged();
}

} // namespace veyra
