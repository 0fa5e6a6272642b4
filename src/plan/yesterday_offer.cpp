/*
 * Decides once a day whether the unfinished tasks of the day before are offered, and backs the
 * dialog that moves them. A look by the desk runs the claim, and a claim that succeeds makes the
 * desk emit due(). Each dialog controller reports its start and end to the desk it finds through
 * the file-wide pointer, so that looks asked for meanwhile are held back and run afterwards. A
 * desk must therefore exist before a controller it is to count.
 */
#include "plan/yesterday_offer.h"

#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "util/dates.h"
#include "util/today_source.h"

#include <QCoroFuture>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QList<PlanTask> YesterdayOffer::candidates(const AppStore& store, QDate today)
{
    // The calendar day before, not 24 hours ago: after a change of the clocks those differ.
    const QDate yesterday = today.addDays(-1);
    QList<PlanTask> tasks = store.tasksOn(dateKey(yesterday));
    tasks.removeIf([yesterday](const PlanTask& task) { return task.isDoneOn(yesterday) || task.repeats(); });
    return tasks;
}

QCoro::Task<bool> YesterdayOffer::claim(PrefsStore& prefs, const AppStore& store, QDate today)
{
    const QString todayKey = dateKey(today);
    if (prefs.text(prefsKeys::lastYesterdayOffer).valueOr(QString()) == todayKey)
        co_return false;
    if (candidates(store, today).isEmpty())
        co_return false;
    co_await prefs.setText(prefsKeys::lastYesterdayOffer, todayKey);
    co_return true;
}

namespace {
YesterdayOfferDesk* installedDesk = nullptr;
} // namespace

YesterdayOfferDesk::YesterdayOfferDesk(PrefsStore& prefs, const AppStore& store, std::function<bool()> canShow,
                                       QObject* parent)
    : QObject(parent), _prefs(prefs), _store(store), _canShow(std::move(canShow))
{
    installedDesk = this;
}

YesterdayOfferDesk::~YesterdayOfferDesk()
{
    // A desk made later has taken the pointer over, and the end of an older one must not clear it.
    if (installedDesk == this)
        installedDesk = nullptr;
}

YesterdayOfferDesk* YesterdayOfferDesk::current() { return installedDesk; }

QCoro::Task<void> YesterdayOfferDesk::look()
{
    // However many asks arrive while a look runs or a dialog is open, they fold into one flag and
    // one later look.
    if (_looking || _openDialogs > 0) {
        _lookAsked = true;
        co_return;
    }
    // Without a window to show the dialog in, the day stays unclaimed for a later look.
    if (!_canShow())
        co_return;
    _looking = true;
    // The desk can be destroyed while the claim waits, so its members are touched afterwards only
    // if this pointer still holds.
    const QPointer<YesterdayOfferDesk> self(this);
    const bool offered = co_await YesterdayOffer::claim(_prefs, _store, today());
    if (!self)
        co_return;
    _looking = false;
    if (offered)
        emit due();
    lookAgainIfAsked();
}

void YesterdayOfferDesk::dialogClosed()
{
    --_openDialogs;
    lookAgainIfAsked();
}

void YesterdayOfferDesk::lookAgainIfAsked()
{
    // The flag is tested last, so it is cleared only when a look can start: with one of two
    // dialogs closed the count is 1 and the ask stays.
    if (_openDialogs == 0 && !_looking && std::exchange(_lookAsked, false))
        (void)look();
}

YesterdayDialogController::YesterdayDialogController(QObject* parent)
    : QObject(parent), _desk(YesterdayOfferDesk::current())
{
    if (_desk)
        _desk->dialogOpened();
    // The candidates stay those offered; the day they move to is the new today.
    TodaySource::follow(this, &YesterdayDialogController::candidatesChanged);
}

YesterdayDialogController::~YesterdayDialogController()
{
    // Null if the desk went first; otherwise the desk that counted the opening, which keeps its
    // count balanced.
    if (_desk)
        _desk->dialogClosed();
}

void YesterdayDialogController::setStore(AppStore* store)
{
    if (_store == store)
        return;
    _store = store;
    // Read once, so that a midnight passing here cannot give the candidates and their day
    // different dates.
    const QDate now = today();
    _yesterday = now.addDays(-1);
    const QList<PlanTask> tasks = _store ? YesterdayOffer::candidates(*_store, now) : QList<PlanTask>{};
    _candidates.setTasks(tasks, _yesterday);
    _selected.clear();
    for (const PlanTask& task : tasks)
        _selected.insert(task.id);
    emit storeChanged();
    emit candidatesChanged();
    emit selectionChanged();
}

QString YesterdayDialogController::title() const
{
    // Left open past midnight, the candidates' day is no longer yesterday and is named by its date.
    const QString day = _yesterday == today().addDays(-1) ? u"昨天"_s : monthDay(_yesterday);
    return day + u"还有 %1 项没完成"_s.arg(_candidates.count());
}

QString YesterdayDialogController::hint() const { return u"勾选后移到今天（"_s + monthDay(today()) + u"）"_s; }

QStringList YesterdayDialogController::selectedIds() const
{
    // The set has no order; walking the candidates gives the ids in the list's order.
    QStringList ids;
    for (const QString& id : _candidates.ids()) {
        if (_selected.contains(id))
            ids.append(id);
    }
    return ids;
}

void YesterdayDialogController::setSelected(const QString& taskId, bool selected)
{
    if (!_candidates.ids().contains(taskId) || _selected.contains(taskId) == selected)
        return;
    if (selected)
        _selected.insert(taskId);
    else
        _selected.remove(taskId);
    emit selectionChanged();
}

bool YesterdayDialogController::moveSelected()
{
    const QStringList ids = selectedIds();
    if (ids.isEmpty() || !_store)
        return false;
    // The day passed is the one the candidates were taken from, even when midnight has passed
    // since.
    _store->moveTasksToToday(ids, _yesterday);
    return true;
}

} // namespace veyra
