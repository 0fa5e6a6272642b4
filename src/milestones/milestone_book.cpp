/*
 * Turns milestones into display rows for a card and a page. Whatever changes, be it the store, the
 * couple state, the settings, the source or the current day, leads to rebuild(), which recomputes
 * all rows and the card's note and then emits rebuilt(). Setting changes are written to UiPrefs
 * and return through its change signal, so the setters do not rebuild by themselves. Journal and
 * Couple read separate sets of preferences, chosen by isCouple() in each getter and setter.
 */
#include "milestones/milestone_book.h"

#include "data/app_store.h"
#include "data/colors.h"
#include "data/milestone_icons.h"
#include "data/prefs/ui_prefs.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <algorithm>
#include <cmath>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString defaultTitle = u"倒数本"_s;
// The section names also serve as keys: rowFor() stores one in the row and rebuild() compares
// against the same constants to group the rows.
const QString sectionPinned = u"置顶"_s;
const QString sectionUpcoming = u"即将到来"_s;
const QString sectionPast = u"已过去"_s;
const QString separator = u" · "_s;

// The defaults UiPrefs starts from, for a book shown before its settings are wired.
constexpr int defaultCollapsedCount = 10;

QString repeatWord(const QString& repeat)
{
    if (repeat == milestone_repeat::week)
        return u"每周"_s;
    if (repeat == milestone_repeat::month)
        return u"每月"_s;
    if (repeat == milestone_repeat::year)
        return u"每年"_s;
    // A milestone with another repeat value gets an empty word, which joined() drops together with
    // its separator.
    return {};
}

// The date a row names: with the lunar labels on, a lunar date by its lunar name; with them off,
// a yearly lunar date by the solar day it falls on next, as its lunar name alone says nothing
// of the calendar.
QString dateOf(const Milestone& milestone, bool lunarLabels, QDate day)
{
    const QString lunar = milestone.lunarLabel();
    if (lunar.isEmpty())
        return milestone.occurrenceLabel();
    if (lunarLabels)
        return u"农历"_s + lunar;
    // A lunar date that is not yearly, or has no next occurrence, falls through to the occurrence
    // label.
    const std::optional<QDate> next = milestone.yearly() ? milestone.nextOccurrence(day) : std::nullopt;
    return next ? u"%1年%2月%3日"_s.arg(next->year()).arg(next->month()).arg(next->day()) : milestone.occurrenceLabel();
}

QString joined(QStringList parts)
{
    // Removing empty parts first lets callers pass optional pieces as empty strings: "A", "" and
    // "B" become "A · B", with no doubled separator.
    parts.removeAll(QString());
    return parts.join(separator);
}

// Own milestones only, in book order: the book without the couple state.
QList<std::pair<Milestone, bool>> ownMilestones(const AppStore& store, QDate day)
{
    QList<std::pair<Milestone, bool>> items;
    for (const Milestone& milestone : store.data().milestones)
        items.append({milestone, false});
    sortInBookOrder(items, day);
    return items;
}

} // namespace

// Countdowns, "今天", the sections and the days tab's chip count from today.
MilestoneBook::MilestoneBook(QObject* parent) : QObject(parent) { TodaySource::follow(this, &MilestoneBook::rebuild); }

// These getters are defined here because turning a QPointer into a plain pointer needs the
// complete type, which the header only forward-declares.
AppStore* MilestoneBook::store() const { return _store; }

SyncService* MilestoneBook::sync() const { return _sync; }

UiPrefs* MilestoneBook::prefs() const { return _prefs; }

void MilestoneBook::setStore(AppStore* store)
{
    // The store connection is narrowed to the milestones kind, as edits to other data do not
    // affect the rows.
    if (rewire(this, _store, store, &AppStore::changed,
               AppStore::onChangeOf(AppStore::Kind::milestones, this, &MilestoneBook::rebuild))) {
        emit wiringChanged();
        rebuild();
    }
}

void MilestoneBook::setSync(SyncService* sync)
{
    if (rewire(this, _sync, sync, &SyncService::changed, &MilestoneBook::rebuild)) {
        emit wiringChanged();
        rebuild();
    }
}

void MilestoneBook::setPrefs(UiPrefs* prefs)
{
    if (rewire(this, _prefs, prefs, &UiPrefs::changed, &MilestoneBook::rebuild)) {
        emit wiringChanged();
        rebuild();
    }
}

void MilestoneBook::setSource(MilestoneBookSource::Value source)
{
    if (_source == source)
        return;
    _source = source;
    emit wiringChanged();
    rebuild();
}

QString MilestoneBook::coupleBookName() const { return _sync ? _sync->coupleBookName : QString(); }

QString MilestoneBook::title() const
{
    const QString name = coupleBookName();
    // A couple book without a name of its own, or without a sync service, falls back to the
    // default title.
    return isCouple() && !name.isEmpty() ? name : defaultTitle;
}

QString MilestoneBook::partnerName() const { return _sync ? _sync->partnerName : u"TA"_s; }

bool MilestoneBook::lunarLabels() const
{
    if (!_prefs)
        return true;
    return isCouple() ? _prefs->cBookLunar() : _prefs->bookLunar();
}

void MilestoneBook::setLunarLabels(bool on)
{
    // Without preferences the new value is dropped, and the getter goes on returning its default.
    if (_prefs)
        isCouple() ? _prefs->setCBookLunar(on) : _prefs->setBookLunar(on);
}

bool MilestoneBook::pastDays() const
{
    if (!_prefs)
        return true;
    return isCouple() ? _prefs->cBookPastDays() : _prefs->bookPastDays();
}

void MilestoneBook::setPastDays(bool on)
{
    if (_prefs)
        isCouple() ? _prefs->setCBookPastDays(on) : _prefs->setBookPastDays(on);
}

bool MilestoneBook::hidePartner() const
{
    if (!_prefs)
        return false;
    return isCouple() ? _prefs->cBookHidePartner() : _prefs->bookHidePartner();
}

void MilestoneBook::setHidePartner(bool on)
{
    if (_prefs)
        isCouple() ? _prefs->setCBookHidePartner(on) : _prefs->setBookHidePartner(on);
}

int MilestoneBook::collapsedCount() const
{
    if (!_prefs)
        return defaultCollapsedCount;
    return isCouple() ? _prefs->cBookCollapsedCount() : _prefs->bookCollapsedCount();
}

void MilestoneBook::setCollapsedCount(double count)
{
    // NaN would pass through std::clamp unchanged and has no meaningful rounding, so values that
    // are not finite are refused first.
    if (!_prefs || !std::isfinite(count))
        return;
    // Clamping comes before rounding, which keeps the result within 1 to 20 and well inside int:
    // 7.6 gives 8, 0.2 gives 1 and 25 gives 20.
    const int rounded = int(std::lround(std::clamp(count, double(minCollapsedCount), double(maxCollapsedCount))));
    isCouple() ? _prefs->setCBookCollapsedCount(rounded) : _prefs->setBookCollapsedCount(rounded);
}

void MilestoneBook::togglePin(const QString& milestoneId)
{
    if (!_store)
        return;
    std::optional<Milestone> milestone = _store->milestoneById(milestoneId);
    // The milestone may have been deleted since the row was drawn; then there is neither a haptic
    // nor a write.
    if (!milestone)
        return;
    Haptics::current().selectionClick();
    milestone->pinned = !milestone->pinned;
    _store->replaceMilestone(*std::move(milestone));
}

void MilestoneBook::burnBegins() { Haptics::current().lightImpact(); }

void MilestoneBook::remove(const QString& milestoneId)
{
    if (_store)
        _store->deleteMilestone(milestoneId);
}

bool MilestoneBook::rename(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !_sync)
        return false;
    // The engine shows the new name at once and puts the old one back when the server refuses.
    [](QPointer<SyncService> sync, QString bookName) -> QCoro::Task<void> {
        // The service and the name are parameters rather than captures, because parameters are
        // kept in the coroutine's frame while the temporary lambda is gone after the call. The
        // QPointer turns null if the service is destroyed.
        if (sync)
            co_await sync->setCoupleBookName(std::move(bookName));
    }(_sync, trimmed);
    // True means the rename was started, not that the server accepted it; nothing here waits for
    // the outcome.
    return true;
}

void MilestoneBook::selectionClick() { Haptics::current().selectionClick(); }

MilestoneBookRow MilestoneBook::rowFor(const Milestone& milestone, bool fromPartner, QDate day) const
{
    const bool past = milestone.isPast(day);
    // A milestone without a day count gets -1, which keeps it out of the "soon" range below.
    const qint64 days = milestone.daysUntil(day).value_or(-1);
    const QString repeat = repeatWord(milestone.repeat);
    const QString daysLabel = milestone.daysLabel(day);
    const QString remind = milestone.remindLabel();

    MilestoneBookRow row;
    // The prefix keeps the keys apart should an own and a partner's milestone share an id. Store
    // calls need milestoneId, which has no prefix.
    row.id = fromPartner ? u"partner-"_s + milestone.id : milestone.id;
    row.milestoneId = milestone.id;
    // Pinning wins over the date, so a pinned milestone that has passed stays in the pinned
    // section.
    row.section = milestone.pinned ? sectionPinned : (past ? sectionPast : sectionUpcoming);
    row.title = milestone.title;
    row.headline = joined({milestone.title, milestone.pinned ? sectionPinned : QString(),
                           fromPartner ? partnerName() + u" 添加"_s : QString()});
    row.dateLine = joined({dateOf(milestone, lunarLabels(), day), repeat});
    // With past days switched off, a passed milestone shows its date in place of the count;
    // daysLabel below keeps the count regardless.
    row.daysText = past && !pastDays() ? milestone.occurrenceLabel() : daysLabel;
    // The reminder is left out by comparing with the exact text remindLabel() gives for none, so
    // the two wordings must stay the same.
    row.detailLine = joined({milestone.occurrenceLabel(), repeat, milestone.pinned ? sectionPinned : QString(),
                             remind == u"不提醒"_s ? QString() : u"提醒："_s + remind, u"TA 添加"_s});
    row.daysLabel = daysLabel;
    row.color = colorFromHex(milestone.color);
    row.icon = milestoneIcon(milestone.icon);
    row.pinned = milestone.pinned;
    row.editable = !fromPartner;
    row.unverified = fromPartner && _sync && _sync->partnerUnverified();
    // Today counts as 0, so 0 to 3 days qualify and 4 does not.
    row.soon = !past && days >= 0 && days <= 3;
    return row;
}

void MilestoneBook::rebuild()
{
    // The day is read once so that every row is worked out for the same date, even if midnight
    // passes meanwhile.
    const QDate day = today();
    QList<std::pair<Milestone, bool>> items;
    // The sync service takes precedence, as its list already merges both partners; the store alone
    // serves until one is set. With neither, the list stays empty and the card shows its first
    // note.
    if (_sync)
        items = _sync->mergedMilestones(day);
    else if (_store)
        items = ownMilestones(*_store, day);

    const bool dropPartner = hidePartner();
    QList<MilestoneBookRow> pinned, upcoming, past;
    QList<MilestoneBookRow> cardItems;
    int onCard = 0;
    int featured = 0;
    for (const auto& [milestone, fromPartner] : items) {
        const bool hidden = fromPartner && dropPartner;
        // The days tab's card shows the partner's featured milestones whatever its book hides;
        // the couple card follows its book.
        if (hidden && isCouple())
            continue;
        ++onCard;
        const MilestoneBookRow row = rowFor(milestone, fromPartner, day);
        // The increment runs for each featured milestone, including those over the limit: with 12
        // featured and a limit of 10, ten rows are added and featured ends at 12. The check below
        // depends on that full count.
        if (milestone.featured && featured++ < collapsedCount())
            cardItems.append(row);
        if (hidden)
            continue;
        if (row.section == sectionPinned)
            pinned.append(row);
        else if (row.section == sectionPast)
            past.append(row);
        else
            upcoming.append(row);
    }

    _cardRows.setRows(cardItems);
    // Each group keeps the order of items, and joining them here keeps every section in one
    // unbroken run.
    _pageRows.setRows(pinned + upcoming + past);
    // With a limit of 10, 12 featured of 12 gives true through the first test, 5 of 7 through the
    // second, and 5 of 5 gives false.
    _cardShowsAll = collapsedCount() < featured || featured < onCard;
    if (onCard == 0)
        _cardNote = u"记下生日、纪念日和重要的日子，一起倒数"_s;
    else if (featured == 0)
        _cardNote = u"条目都设为不外显了，点「查看全部」查看"_s;
    else
        _cardNote.clear();
    // Emitted last, since listeners read the note, the flag and the row models' results when it
    // arrives.
    emit rebuilt();
}

} // namespace veyra
