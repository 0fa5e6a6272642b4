/*
 * Turns the merged milestones of the couple into the lines and counts of a summary card. A change
 * in the store, the service, the preferences or the current day leads to rebuild(), which reads
 * everything afresh instead of patching single lines. It formats the chosen milestones through
 * lineFor(), hands them to the line model and then emits rebuilt, on which the title and count
 * texts are read again. Renaming goes the other way, out to the service.
 */
#include "couple/anniversary_card_controller.h"

#include "data/app_store.h"
#include "data/colors.h"
#include "data/milestone.h"
#include "data/milestone_icons.h"
#include "data/prefs/ui_prefs.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// A countdown this many days away or closer (today included) stands out.
constexpr qint64 highlightedWithinDays = 3;
// The card's count before the couple book's settings are wired.
constexpr int defaultShownCount = 10;

// An unknown or absent repeat gives an empty word, which lineFor() takes as the sign to add no
// separator.
QString repeatWord(const QString& repeat)
{
    if (repeat == milestone_repeat::week)
        return u"每周"_s;
    if (repeat == milestone_repeat::month)
        return u"每月"_s;
    if (repeat == milestone_repeat::year)
        return u"每年"_s;
    return {};
}

} // namespace

const QString AnniversaryCardController::defaultTitle = u"纪念日"_s;

QVariant AnniversaryLineModel::data(const QModelIndex& index, int role) const
{
    // Rows out of range and child indexes yield an empty value here, so rowAt() below receives
    // only existing rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AnniversaryLine& line = rowAt(index.row());
    switch (role) {
    case TitleRole: return line.title;
    case DateLineRole: return line.dateLine;
    case NumberRole: return line.number;
    case UnitRole: return line.unit;
    case TintRole: return line.color;
    case IconRole: return line.icon;
    case FromPartnerRole: return line.fromPartner;
    case UnverifiedRole: return line.unverified;
    case PlainRole: return line.plain;
    case HighlightedRole: return line.highlighted;
    default: return {};
    }
}

QHash<int, QByteArray> AnniversaryLineModel::roleNames() const
{
    return {
        {TitleRole, "title"},
        {DateLineRole, "dateLine"},
        {NumberRole, "number"},
        {UnitRole, "unit"},
        {TintRole, "tint"},
        {IconRole, "icon"},
        {PlainRole, "plain"},
        {FromPartnerRole, "fromPartner"},
        {UnverifiedRole, "unverified"},
        {HighlightedRole, "highlighted"},
    };
}

// The model works out the difference to its present rows; countChanged follows only when
// applyRows() reports true.
void AnniversaryLineModel::setLines(const QList<AnniversaryLine>& lines)
{
    if (applyRows(lines))
        emit countChanged();
}

// The countdowns, and which of them stand out, count from today.
AnniversaryCardController::AnniversaryCardController(QObject* parent) : QObject(parent)
{
    TodaySource::follow(this, &AnniversaryCardController::rebuild);
}

AppStore* AnniversaryCardController::store() const { return _store; }

SyncService* AnniversaryCardController::sync() const { return _sync; }

UiPrefs* AnniversaryCardController::prefs() const { return _prefs; }

void AnniversaryCardController::setStore(AppStore* store)
{
    // The store is not read in this class. It is wired only so that edits of the own milestones
    // lead to a rebuild.
    if (rewire(this, _store, store, &AppStore::changed,
               AppStore::onChangeOf(AppStore::Kind::milestones, this, &AnniversaryCardController::rebuild))) {
        emit wiringChanged();
        rebuild();
    }
}

void AnniversaryCardController::setSync(SyncService* sync)
{
    if (rewire(this, _sync, sync, &SyncService::changed, &AnniversaryCardController::rebuild)) {
        emit wiringChanged();
        rebuild();
    }
}

void AnniversaryCardController::setPrefs(UiPrefs* prefs)
{
    if (rewire(this, _prefs, prefs, &UiPrefs::changed, &AnniversaryCardController::rebuild)) {
        emit wiringChanged();
        rebuild();
    }
}

QString AnniversaryCardController::title() const
{
    const QString name = _sync ? _sync->coupleBookName : QString();
    return name.isEmpty() ? defaultTitle : name;
}

QString AnniversaryCardController::countText() const { return QString::number(_itemCount) + u" 条"_s; }

QString AnniversaryCardController::moreText() const
{
    return _leftOut > 0 ? u"还有 %1 条 · 点开查看"_s.arg(_leftOut) : QString();
}

// True means that the request was started, not that the service accepted the name.
bool AnniversaryCardController::rename(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !_sync)
        return false;
    // The lambda captures nothing on purpose. Parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the end of this statement, possibly
    // before the coroutine is done.
    [](QPointer<SyncService> sync, QString bookName) -> QCoro::Task<void> {
        if (sync)
            co_await sync->setCoupleBookName(std::move(bookName));
    }(_sync, trimmed);
    return true;
}

// Works from its arguments alone and leaves the unverified flag at false; rebuild() sets it
// afterwards.
AnniversaryLine AnniversaryCardController::lineFor(const Milestone& milestone, bool fromPartner, QDate day,
                                                   const QString& partnerName, bool lunarLabels, bool pastDays)
{
    const std::optional<qint64> days = milestone.daysUntil(day);
    const QString lunar = milestone.lunarLabel();
    const QString repeat = repeatWord(milestone.repeat);
    AnniversaryLine line;
    // The prefix keeps a partner's milestone apart from an own one that has the same id.
    line.id = fromPartner ? u"partner-"_s + milestone.id : milestone.id;
    line.title = fromPartner ? milestone.title + u" · "_s + partnerName + u" 添加"_s : milestone.title;
    // A milestone without a lunar label shows its ordinary date even when lunar labels are on.
    // With a weekly repeat, a date line "X" becomes "X · 每周".
    line.dateLine = lunarLabels && !lunar.isEmpty() ? u"农历"_s + lunar : milestone.occurrenceLabel();
    if (!repeat.isEmpty())
        line.dateLine += u" · "_s + repeat;
    // A plain line keeps number and unit empty, which is why the countdown is asked for only
    // otherwise.
    line.plain = milestone.isPast(day) && !pastDays;
    if (!line.plain)
        std::tie(line.number, line.unit) = milestone.daysParts(day);
    line.color = colorFromHex(milestone.color);
    line.icon = milestoneIcon(milestone.icon);
    line.fromPartner = fromPartner;
    // With a limit of 3, the values 0 to 3 stand out, while -1, 4 and a milestone without a day
    // count do not.
    line.highlighted = days && *days >= 0 && *days <= highlightedWithinDays;
    return line;
}

void AnniversaryCardController::rebuild()
{
    // The day is read once, so that merging, countdowns and highlights in one pass agree even
    // around midnight.
    const QDate day = today();
    // Without preferences the partner's milestones are shown, lunar labels and past days are on,
    // and ten lines fit.
    const bool hidePartner = _prefs && _prefs->cBookHidePartner();
    const bool lunarLabels = !_prefs || _prefs->cBookLunar();
    const bool pastDays = !_prefs || _prefs->cBookPastDays();
    const int shownCount = _prefs ? _prefs->cBookCollapsedCount() : defaultShownCount;
    const QString partnerName = _sync ? _sync->partnerName : QString();
    const bool partnerUnverified = _sync && _sync->partnerUnverified();

    QList<AnniversaryLine> shown;
    int items = 0;
    int featured = 0;
    if (_sync) {
        for (const auto& [milestone, fromPartner] : _sync->mergedMilestones(day)) {
            // Hidden partner milestones are skipped before counting, so neither the total nor the
            // number left out reveals them.
            if (fromPartner && hidePartner)
                continue;
            ++items;
            if (!milestone.featured)
                continue;
            // The counter rises for each featured milestone, shown or not. With 14 featured and
            // room for 10, ten lines are added and _leftOut becomes 14 - 10 = 4.
            if (featured++ < shownCount) {
                shown.append(lineFor(milestone, fromPartner, day, partnerName, lunarLabels, pastDays));
                shown.last().unverified = fromPartner && partnerUnverified;
            }
        }
    }
    // Without a service the list is empty and both counts are 0. Counts and lines are set before
    // rebuilt goes out, because its listeners read them at once.
    _itemCount = items;
    _leftOut = featured - int(shown.size());
    _lines.setLines(shown);
    emit rebuilt();
}

} // namespace veyra
