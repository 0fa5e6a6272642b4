/*
 * Holds what the plan page shows, namely day, mode and filter, next to the done and total counts
 * of the week of today. Moves of the shown day go through setDay(), which signals just real
 * changes, while followDay() takes the turn of the day. The sync service drives the pairing, and
 * with it the filter that counts. The store drives the counts, either task by task after a change
 * step or by a full recount.
 */
#include "plan/plan_page_controller.h"

#include "data/app_store.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Built anew on each call, so the picker's ends move along with today.
PickerDays pickerDays() { return PickerDays::aroundToday(730, 730); }

} // namespace

PlanPageController::PlanPageController(QObject* parent) : QObject(parent), _date(today())
{
    TodaySource::follow(this, &PlanPageController::followDay);
    // The week of today may have moved on, and a done undated task counts in the week of its last
    // change in the zone of now.
    TodaySource::followLocalTimes(this, [this] { updateWeekStat(true); });
}

void PlanPageController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, [this] { updateWeekStat(false); }))
        return;
    // The counts held so far belong to the former store, so the new one is counted in full.
    updateWeekStat(true);
    emit storeChanged();
}

void PlanPageController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &PlanPageController::onSyncChanged))
        return;
    // Runs before syncChanged(), so listeners to that signal already read the new pairing.
    onSyncChanged();
    emit syncChanged();
}

QString PlanPageController::dayKey() const { return veyra::dateKey(_date); }

bool PlanPageController::showingToday() const { return _date == today(); }

QString PlanPageController::weekStartKey() const { return dateKey(weekStartOf(_date)); }

bool PlanPageController::isCurrentWeek() const { return weekStartOf(_date) == weekStartOf(today()); }

void PlanPageController::setMode(PlanViewMode::Value mode)
{
    // Comes before the comparison, so a tap on the mode already shown is felt too.
    Haptics::current().selectionClick();
    if (_mode == mode)
        return;
    _mode = mode;
    emit modeChanged();
}

void PlanPageController::flingEnded(qreal velocityX)
{
    // The comparisons are strict: in day mode -400 switches to the week, -350 does not. The else
    // keeps the mode just set from being tested against the same fling.
    if (_mode == PlanViewMode::Day && velocityX < -switchingFlingSpeed)
        setMode(PlanViewMode::Week);
    else if (_mode == PlanViewMode::Week && velocityX > switchingFlingSpeed)
        setMode(PlanViewMode::Day);
}

QString PlanPageController::dayTitle() const { return monthDay(_date) + u' ' + weekdayCn(_date); }

bool PlanPageController::paired() const { return _paired; }

void PlanPageController::setFilter(PlanFilter::Value filter)
{
    Haptics::current().selectionClick();
    if (_filter == filter)
        return;
    _filter = filter;
    emit filterChanged();
}

void PlanPageController::shiftDay(int days) { setDay(_date.addDays(days)); }

// Widened before the product, so a large week count cannot overflow int.
void PlanPageController::shiftWeek(int weeks) { setDay(_date.addDays(7 * qint64(weeks))); }

void PlanPageController::showToday() { setDay(today()); }

void PlanPageController::showDay(const QString& key)
{
    const QDate day = dateFromKey(key);
    if (day.isValid())
        setDay(day);
}

QString PlanPageController::datePickerFirst() const { return dateKey(pickerDays().first); }

QString PlanPageController::datePickerLast() const { return dateKey(pickerDays().last); }

// The arrows can step beyond the picker's range; the picker then opens at its nearest end.
QString PlanPageController::datePickerInitial() const { return dateKey(pickerDays().openingDay(_date)); }

void PlanPageController::followDay(QDate today, QDate previous)
{
    const QDate shown = _mode == PlanViewMode::Week ? TodaySource::followedWeekDay(_date, previous, today)
                                                    : TodaySource::followedDay(_date, previous, today);
    // setDay() is silent for an unchanged day, yet showingToday and isCurrentWeek also depend on
    // today, so the signal is sent here.
    if (shown != _date)
        setDay(shown);
    else
        emit dayChanged(); // the shown day is no longer, or has become, today
}

void PlanPageController::setDay(QDate day)
{
    if (day == _date)
        return;
    _date = day;
    emit dayChanged();
}

// An unpaired account sees everything; a filter left from an earlier pairing goes back to "all".
void PlanPageController::onSyncChanged()
{
    const bool paired = _sync && _sync->status == CoupleStatus::bound;
    // Must be read before _paired and _filter change, as it derives from both. With "Mine" chosen,
    // losing the pairing gives Mine before and All after, so filterChanged() follows.
    const PlanFilter::Value effectiveBefore = effectiveFilter();
    const bool pairedChanged = paired != _paired;
    _paired = paired;
    if (!_paired)
        _filter = PlanFilter::All;
    // The local variable hides the signal of the same name, hence the this->.
    if (pairedChanged)
        emit this->pairedChanged();
    if (effectiveFilter() != effectiveBefore || pairedChanged)
        emit filterChanged();
}

void PlanPageController::updateWeekStat(bool recount)
{
    AppStore::WeekStat stat;
    if (_store) {
        // The week of today, not of _date: paging to another week leaves the counts alone.
        const QDate monday = weekStartOf(today());
        if (recount)
            _week.recount(*_store, monday);
        else
            _week.follow(*_store, monday);
        stat = _week.stat();
    }
    if (stat.done == _weekDone && stat.total == _weekTotal)
        return;
    _weekDone = stat.done;
    _weekTotal = stat.total;
    emit weekStatChanged();
}

} // namespace veyra
