/*
 * Keeps the state behind the mood calendar: the month shown, the selected day, and a summary of
 * the journal and featured milestones taken from the store and the paired partner. Changes in the
 * data go through _refresh, which replaces the summary and raises the revision only when something
 * the cells depend on differs. Cells are not stored; cellsFor makes them from the summary on
 * request. Selecting a day and the turn of the day can both move the shown month, through
 * setMonthIndex.
 */
#include "journal/journal_month_card_controller.h"

#include "data/app_store.h"
#include "journal/paired_partner.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

void appendFeatured(QList<Milestone>& marked, const QList<Milestone>& milestones)
{
    for (const Milestone& milestone : milestones) {
        if (milestone.featured)
            marked.append(milestone);
    }
}

} // namespace

JournalMonthCardController::JournalMonthCardController(QObject* parent)
    : QObject(parent), _monthIndex(monthIndexOf(today()))
{
    TodaySource::follow(this, &JournalMonthCardController::_followDay);
}

AppStore* JournalMonthCardController::store() const { return _store; }

SyncService* JournalMonthCardController::sync() const { return _sync; }

void JournalMonthCardController::setStore(AppStore* store)
{
    // Only journal and milestone changes are asked for, the two parts of the store's data that
    // _refresh reads.
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::journal | AppStore::Kind::milestones, this,
                                     &JournalMonthCardController::_refresh)))
        return;
    emit storeChanged();
    _refresh();
}

void JournalMonthCardController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &JournalMonthCardController::_refresh))
        return;
    emit syncChanged();
    _refresh();
}

void JournalMonthCardController::setSelectedKey(const QString& key)
{
    if (_selectedKey == key)
        return;
    _selectedKey = key;
    emit selectedKeyChanged();
    // A key that is no valid date still becomes the selection, but leaves the shown month where it
    // is.
    const QDate day = dateFromKey(key);
    // The cells stay: each marks itself selected, in its own 200 ms.
    if (day.isValid())
        setMonthIndex(monthIndexOf(day));
}

void JournalMonthCardController::setMonthIndex(int index)
{
    if (_monthIndex == index)
        return;
    // The revision stays, since a page's cells depend on its own index and not on the month shown.
    // contentChanged is still needed for the footer, which counts the shown month's days.
    _monthIndex = index;
    emit monthChanged();
    emit contentChanged();
}

QString JournalMonthCardController::monthLabel() const
{
    const QDate month = monthOfIndex(_monthIndex);
    return u"%1年%2月"_s.arg(month.year()).arg(month.month());
}

QString JournalMonthCardController::footer() const
{
    // The count follows the month shown, while the streak is counted from today whatever month
    // that is.
    return u"本月 %1 篇 · 连续 %2 天"_s.arg(writtenDaysInMonth(_days, monthOfIndex(_monthIndex)))
        .arg(writingStreak(_days, today()));
}

QString JournalMonthCardController::pickerFirstKey() const { return dateKey(today().addDays(-pickerDays)); }

QString JournalMonthCardController::pickerLastKey() const { return dateKey(today()); }

QString JournalMonthCardController::pickerStartKey() const
{
    const QDate month = monthOfIndex(_monthIndex);
    // monthOfIndex gives the first of the month. With today at 2026-09-14, showing September opens
    // the picker at 2026-09-01, and showing October opens it at today.
    return dateKey(month > today() ? today() : month);
}

QVariantList JournalMonthCardController::cellsFor(int monthIndex) const
{
    QVariantList cells;
    // Takes the index as an argument and leaves the shown month alone, so a page can ask for its
    // cells before it is the one shown.
    const QList<MonthCell> grid = monthCells(monthOfIndex(monthIndex), today(), _days, _marked);
    for (const MonthCell& cell : grid) {
        cells.append(QVariantMap{
            {u"day"_s, cell.day},
            {u"key"_s, cell.key},
            {u"future"_s, cell.future},
            {u"today"_s, cell.today},
            {u"written"_s, cell.written},
            {u"mood"_s, cell.mood ? moodToString(*cell.mood) : QString()},
            {u"milestoneColor"_s, cell.milestoneColor.isValid() ? cell.milestoneColor.name() : QString()},
            {u"spoken"_s, spokenDay(cell)},
        });
    }
    return cells;
}

int JournalMonthCardController::indexOfKey(const QString& dateKey)
{
    const QDate day = dateFromKey(dateKey);
    // A key that is no valid date falls back to the month of today, so the result is a usable page
    // either way.
    return day.isValid() ? monthIndexOf(day) : monthIndexOf(today());
}

void JournalMonthCardController::tapDay(const QString& key)
{
    const QDate day = dateFromKey(key);
    // Such a tap is dropped without a haptic or a signal.
    if (!day.isValid() || day > today())
        return;
    Haptics::current().selectionClick();
    // The selection is not changed here; that happens only through setSelectedKey.
    emit dayTapped(key);
}

void JournalMonthCardController::_refresh()
{
    // Without a store the summary is empty, so removing the store also clears the written days and
    // moods.
    JournalDays days = _store ? JournalDays::of(_store->data().journal) : JournalDays{};
    QList<Milestone> marked = _featuredMilestones();
    const QDate now = today();
    // A change elsewhere in the document leaves the pages alone: each move of the revision makes
    // the shown month's day buttons anew.
    if (days == _days && marked == _marked && now == _today)
        return;
    _days = std::move(days);
    _marked = std::move(marked);
    _today = now;
    // Raised before the signal, so that whoever reads `revision` in response gets the new number.
    ++_revision;
    emit contentChanged();
}

// The month of today follows into the next one; today's cell, the days still to come and the
// streak move on whatever month is shown.
void JournalMonthCardController::_followDay(QDate today, QDate previous)
{
    // Only a card still on the old day's month moves along. From September 30 to October 1, index
    // 24320 becomes 24321, while a card swiped to another month stays there.
    if (_monthIndex == monthIndexOf(previous))
        setMonthIndex(monthIndexOf(today));
    // Needed even when the month stays the same, because the cells' today and future flags depend
    // on the date.
    ++_revision;
    emit contentChanged();
}

QList<Milestone> JournalMonthCardController::_featuredMilestones() const
{
    QList<Milestone> marked;
    // The user's milestones go first: monthCells takes the first match for a day, so their colour
    // wins over the partner's on a shared date.
    if (_store)
        appendFeatured(marked, _store->data().milestones);
    if (const AppData* partner = pairedPartnerData(_sync))
        appendFeatured(marked, partner->milestones);
    return marked;
}

} // namespace veyra
