/*
 * Words the start of the days together and stores or clears the anniversary through the sync
 * service. The start is the set anniversary, else the local day of the pairing; the picker falls
 * back further, to today. Nothing is cached, so changed() is enough to have the view read it all
 * again.
 */
#include "couple/together_line_controller.h"

#include "components/top_toast.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Three "-"-separated whole numbers that make a real day; anything else gives an invalid date.
QDate dayOfParts(const QString& text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3)
        return {};
    bool y = false, m = false, d = false;
    // A day such as 2025-02-30 parses as numbers, but QDate itself makes it invalid.
    const QDate day(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&d));
    return y && m && d ? day : QDate();
}

PickerDays anniversaryDays()
{
    // Worked out on each call, so the range moves with the day: on 2026-03-05 it runs from
    // 1926-03-05 to that day.
    const QDate now = today();
    return {now.addYears(-100), now};
}

} // namespace

// The days together and the picker's last day count to today, and the pairing day is the one of
// its moment in the zone of now.
TogetherLineController::TogetherLineController(QObject* parent) : QObject(parent)
{
    TodaySource::followLocalTimes(this, &TogetherLineController::changed);
}

void TogetherLineController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &TogetherLineController::changed))
        return;
    emit changed();
}

QString TogetherLineController::pairingKey() const
{
    // A pairing time below 1 means none is known; converting 0 would show a day in 1970 or
    // thereabouts.
    if (!_sync || _sync->boundAt < 1)
        return {};
    return dateKey(QDateTime::fromMSecsSinceEpoch(_sync->boundAt, Clock::current().zone()));
}

QString TogetherLineController::startLine() const
{
    if (hasAnniversary())
        return u"纪念日 "_s + _sync->anniversary;
    const QString pairing = pairingKey();
    return pairing.isEmpty() ? u"尚未记录起始日"_s : u"按绑定日 "_s + pairing;
}

QString TogetherLineController::pickerFirst() const { return dateKey(anniversaryDays().first); }

QString TogetherLineController::pickerLast() const { return dateKey(anniversaryDays().last); }

QString TogetherLineController::pickerInitial() const
{
    QString start = hasAnniversary() ? _sync->anniversary : pairingKey();
    if (start.isEmpty())
        start = dateKey(today());
    return dateKey(anniversaryDays().openingDay(dayOfParts(start)));
}

QCoro::Task<void> TogetherLineController::setAnniversaryNow(QString dayKey)
{
    // The service and this controller may both be destroyed during the wait, so each is held
    // weakly and checked before use. The key is taken by value because a reference could dangle by
    // then.
    QPointer<SyncService> sync = _sync;
    if (!sync || dayKey.isEmpty())
        co_return;
    QPointer<TogetherLineController> self(this);
    const bool stored = co_await sync->setAnniversary(dayKey);
    if (!self || !sync)
        co_return;
    if (stored)
        showTopToast(u"纪念日已更新，双方都会看到"_s);
    else if (sync->lastError && !sync->lastError->isEmpty())
        showTopToast(*sync->lastError);
}

QCoro::Task<void> TogetherLineController::clearAnniversaryNow()
{
    // An empty key clears the day; setAnniversaryNow() turns empty keys away, hence the separate
    // path. The result is not reported.
    if (const QPointer<SyncService> sync = _sync)
        co_await sync->setAnniversary(QString());
}

} // namespace veyra
