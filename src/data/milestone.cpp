/*
 * Works out when a dated event next falls, once or repeating by week, month, solar year or lunar
 * year, and builds labels, the list order and the JSON form on that. The stored date text goes
 * through targetDate, which nextOccurrence turns into the occurrence for a given day; the
 * countdown labels, past test, sorting and calendar check all start from that one result. The
 * caller passes the day in, so nothing here reads the clock. A lunar date with no solar match
 * gives an empty occurrence, which each user handles itself. JSON is written by two methods that
 * must agree and read by one template for both object types.
 */
#include "data/milestone.h"

#include "data/json_readers.h"
#include "data/json_text_writer.h"
#include "util/dates.h"
#include "util/lunar.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Indexed by month - 1; callers check the range first.
const std::array<QString, 12> lunarMonthNames = {
    u"正月"_s, u"二月"_s, u"三月"_s, u"四月"_s, u"五月"_s, u"六月"_s,
    u"七月"_s, u"八月"_s, u"九月"_s, u"十月"_s, u"冬月"_s, u"腊月"_s,
};

// Indexed by day - 1, so lunar day 21 is entry 20.
const std::array<QString, 30> lunarDayNames = {
    u"初一"_s, u"初二"_s, u"初三"_s, u"初四"_s, u"初五"_s, u"初六"_s, u"初七"_s, u"初八"_s, u"初九"_s, u"初十"_s,
    u"十一"_s, u"十二"_s, u"十三"_s, u"十四"_s, u"十五"_s, u"十六"_s, u"十七"_s, u"十八"_s, u"十九"_s, u"二十"_s,
    u"廿一"_s, u"廿二"_s, u"廿三"_s, u"廿四"_s, u"廿五"_s, u"廿六"_s, u"廿七"_s, u"廿八"_s, u"廿九"_s, u"三十"_s,
};

// A stored date whose month or day lies beyond its range rolls into the following month or year
// ("2023-02-29" is 1 March 2023, day 0 is the last day of the month before).
QDate rolledDate(int year, int month, int day)
{
    // Months are counted from zero in 64 bits, so a large stored year cannot overflow. For year
    // 2023, month 14: 24276 + 13 = 24289, which gives year 2024 and remainder 1, so February.
    const qint64 months = qint64(year) * 12 + (qint64(month) - 1);
    // Division truncates toward zero, so negative counts are shifted by 11 to round down: -1
    // becomes -12 / 12 = -1, leaving month 12.
    const qint64 rolledYear = months >= 0 ? months / 12 : (months - 11) / 12;
    // Checked before the narrowing to int below; the invalid date makes targetDate use its
    // fallback.
    if (rolledYear < -9999 || rolledYear > 9999)
        return {};
    const int rolledMonth = static_cast<int>(months - rolledYear * 12) + 1;
    // Starting from the 1st lets addDays carry a day of 0 or 31 across the month's edge.
    return QDate(static_cast<int>(rolledYear), rolledMonth, 1).addDays(qint64(day) - 1);
}

// One rule for every repeat: a day beyond the month's end falls on its last day, so the 31st
// lands on the 30th, 29 February on 28 February in common years and lunar day 30 on day 29.
QDate dayInMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return first.addDays(std::min(day, first.daysInMonth()) - 1);
}

struct Countdown {
    qint64 days = 0; // to the next occurrence; negative when it lies before the day
    int years = 0;   // anniversaries reached at that occurrence; 0 unless yearly
};

// A lunar anniversary counts lunar years since its first occurrence: a day late in the lunar
// year falls in January of some solar years and in December of others.
int yearsAt(const Milestone& milestone, QDate occurrence)
{
    // Weekly, monthly and single dates have no anniversary, and the labels take 0 as none.
    if (!milestone.yearly())
        return 0;
    const QDate first = milestone.targetDate();
    if (milestone.isLunar()) {
        // The stored solar date need not itself be the lunar day, so counting starts at the first
        // lunar occurrence on or after it.
        const std::optional<QDate> firstOccurrence = milestone.nextOccurrence(first);
        const std::optional<LunarDate> lunarFirst = firstOccurrence ? Lunar::fromSolar(*firstOccurrence) : std::nullopt;
        const std::optional<LunarDate> lunarAt = Lunar::fromSolar(occurrence);
        // Lunar 12/8 fell on 30 December 2022 and then on 18 January 2024: solar years differ by
        // 2, lunar years by 1. If either conversion fails, the solar difference below is used.
        if (lunarFirst && lunarAt)
            return lunarAt->year - lunarFirst->year;
    }
    return occurrence.year() - first.year();
}

std::optional<Countdown> countdownOf(const Milestone& milestone, QDate day)
{
    // One search serves both fields, so the days and the years describe the same occurrence.
    const std::optional<QDate> next = milestone.nextOccurrence(day);
    if (!next)
        return std::nullopt;
    return Countdown{day.daysTo(*next), yearsAt(milestone, *next)};
}

// Takes the negative count of a past date. With plusOne the date itself counts as the first day,
// so -1 gives 2 instead of 1.
qint64 pastDays(const Milestone& milestone, qint64 days) { return -days + (milestone.plusOne ? 1 : 0); }

template <typename Object>
QList<int> remindsFromJson(const Object& json)
{
    // The list wins over the older single offset whenever it is an array. An empty array stays
    // empty and means no reminder, unlike a record with neither member, which gets one on the day
    // itself.
    const auto array = json.value("reminds"_L1);
    if (array.isArray()) {
        QList<int> reminds;
        for (const auto& value : array.toArray()) {
            // Elements that are not numbers are dropped without rejecting the rest.
            if (value.isDouble())
                reminds.append(clampToInt(jsonToInt(value)));
        }
        return normalizedReminds(std::move(reminds));
    }
    // The older form held one offset: negative for no reminder.
    const std::optional<qint64> single = jsonExactInt(json.value("remindDays"_L1));
    if (!single)
        return {0};
    if (*single < 0)
        return {};
    return {clampToInt(*single)};
}

// The single offset readers of the older form expect.
int legacyRemindDays(const QList<int>& reminds)
{
    // -1 is what remindsFromJson reads back as an empty list. Otherwise a reminder on the day
    // wins, and failing that the largest offset: {1, 3, 7} gives 7.
    if (reminds.isEmpty())
        return -1;
    if (reminds.contains(0))
        return 0;
    return *std::max_element(reminds.cbegin(), reminds.cend());
}

} // namespace

bool Milestone::yearly() const { return repeat == milestone_repeat::year; }

// Clearing the flag also ends a weekly or monthly repeat.
void Milestone::setYearly(bool isYearly) { repeat = isYearly ? milestone_repeat::year : milestone_repeat::none; }

// Only the lower bounds are tested; a day past the month's end is shortened in lunarToSolar.
bool Milestone::isLunar() const { return lunar && lunarMonth >= 1 && lunarDay >= 1; }

// Text that is not three whole numbers, or that rolls to no valid date, gives 1 January 1970, so
// callers get a valid date without checking.
QDate Milestone::targetDate() const
{
    const QStringList parts = date.split(u'-');
    if (parts.size() == 3) {
        bool yearOk = false, monthOk = false, dayOk = false;
        const int year = parts[0].toInt(&yearOk);
        const int month = parts[1].toInt(&monthOk);
        const int day = parts[2].toInt(&dayOk);
        if (yearOk && monthOk && dayOk) {
            const QDate rolled = rolledDate(year, month, day);
            if (rolled.isValid())
                return rolled;
        }
    }
    return QDate(1970, 1, 1);
}

// A single date is returned even when it lies before from, which is where negative day counts come
// from. Repeats take only the weekday, day or month from the target and are not bounded by it;
// occursOnDate applies that bound itself.
std::optional<QDate> Milestone::nextOccurrence(QDate from) const
{
    const QDate target = targetDate();
    if (repeat == milestone_repeat::none)
        return target;
    // Adding 7 keeps the remainder from going negative: Friday (5) to Monday (1) is (1 + 7 - 5) %
    // 7 = 3 days. The same weekday gives 0, so from itself counts.
    if (repeat == milestone_repeat::week)
        return from.addDays((target.dayOfWeek() + 7 - from.dayOfWeek()) % 7);
    if (repeat == milestone_repeat::month) {
        const QDate thisMonth = dayInMonth(from.year(), from.month(), target.day());
        if (thisMonth >= from)
            return thisMonth;
        // Stepping from the 1st carries December into January. The day is taken from the target
        // again, so a 31st shortened to 28 February is back on 31 March.
        const QDate nextMonth = QDate(from.year(), from.month(), 1).addMonths(1);
        return dayInMonth(nextMonth.year(), nextMonth.month(), target.day());
    }
    if (isLunar()) {
        // Searching from the lunar year before finds a twelfth-month date that falls in January.
        for (int year = from.year() - 1; year <= from.year() + 2; ++year) {
            // Years run upward, so the first date not before from is the nearest. The stored lunar
            // fields decide here, not the solar date.
            const std::optional<QDate> solar = lunarToSolar(year, lunarMonth, lunarDay, lunarLeap);
            if (solar && *solar >= from)
                return solar;
        }
        return std::nullopt;
    }
    const QDate thisYear = dayInMonth(from.year(), target.month(), target.day());
    if (thisYear >= from)
        return thisYear;
    // Clamped afresh from the target, so 29 February returns in the next leap year.
    return dayInMonth(from.year() + 1, target.month(), target.day());
}

std::optional<qint64> Milestone::daysUntil(QDate day) const
{
    const std::optional<QDate> next = nextOccurrence(day);
    if (!next)
        return std::nullopt;
    return day.daysTo(*next);
}

bool Milestone::isPast(QDate day) const
{
    if (yearly())
        return false;
    // An occurrence on the day itself is not past, and a missing one is not either.
    const std::optional<qint64> days = daysUntil(day);
    return days && *days < 0;
}

int Milestone::compare(const Milestone& a, const Milestone& b, QDate day)
{
    // Searches both occurrences on each call; for whole lists sortInBookOrder finds each one only
    // once.
    return BookPlace::compare(BookPlace::of(a, day), BookPlace::of(b, day));
}

BookPlace BookPlace::of(const Milestone& milestone, QDate day)
{
    BookPlace place{.pinned = milestone.pinned, .next = milestone.nextOccurrence(day)};
    // As isPast tells it, from the one occurrence found here.
    place.past = !milestone.yearly() && place.next && *place.next < day;
    return place;
}

// Pinned items come first, then those not yet past, then those that have an occurrence at all.
int BookPlace::compare(const BookPlace& a, const BookPlace& b)
{
    if (a.pinned != b.pinned)
        return a.pinned ? -1 : 1;
    if (a.past != b.past)
        return a.past ? 1 : -1;
    if (!a.next || !b.next)
        return int(!a.next) - int(!b.next);
    if (*a.next == *b.next)
        return 0;
    const bool aEarlier = *a.next < *b.next;
    // Both sides have the same past flag here. Upcoming dates run earliest first, past ones latest
    // first, so the date nearest to the day leads in either group.
    return aEarlier != a.past ? -1 : 1;
}

void sortInBookOrder(QList<std::pair<Milestone, bool>>& items, QDate day)
{
    // Sorting small places with their indexes spares an occurrence search per comparison and moves
    // each milestone just once, after the order is known. The sort is stable, so items with equal
    // places keep their order.
    QList<std::pair<BookPlace, qsizetype>> places;
    places.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        places.append({BookPlace::of(items[i].first, day), i});
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return BookPlace::compare(a.first, b.first) < 0; });
    QList<std::pair<Milestone, bool>> sorted;
    sorted.reserve(items.size());
    for (const auto& [place, index] : places)
        sorted.append(std::move(items[index]));
    items = std::move(sorted);
}

bool Milestone::occursOnDate(QDate day) const
{
    const QDate target = targetDate();
    if (day < target)
        return false;
    // An empty occurrence compares unequal to the day, so a lunar date that cannot be found gives
    // false.
    if (repeat == milestone_repeat::week || repeat == milestone_repeat::month || repeat == milestone_repeat::year)
        return nextOccurrence(day) == day;
    return day == target;
}

// For a yearly date of 1 May 2020 seen on 21 April 2023, the next occurrence is 10 days off and
// the third, giving "3 周年 · 还有 10 天". On the starting day itself years is 0, so it reads "今天".
// Without an occurrence the text is empty.
QString Milestone::daysLabel(QDate day) const
{
    const std::optional<Countdown> countdown = countdownOf(*this, day);
    if (!countdown)
        return {};
    const auto [days, years] = *countdown;
    if (days == 0)
        return years > 0 ? u"%1 周年"_s.arg(years) : u"今天"_s;
    if (days < 0)
        return u"已过 %1 天"_s.arg(pastDays(*this, days));
    if (years >= 1)
        return u"%1 周年 · 还有 %2 天"_s.arg(years).arg(days);
    return u"还有 %1 天"_s.arg(days);
}

// The same cases as daysLabel, split into a figure and its unit. Today has no figure, so the word
// takes its place and the unit is empty; an upcoming anniversary shows only its days.
std::pair<QString, QString> Milestone::daysParts(QDate day) const
{
    const std::optional<Countdown> countdown = countdownOf(*this, day);
    if (!countdown)
        return {};
    const auto [days, years] = *countdown;
    if (days == 0)
        return years >= 1 ? std::pair(QString::number(years), u"周年"_s) : std::pair(u"今天"_s, QString());
    if (days < 0)
        return {QString::number(pastDays(*this, days)), u"天前"_s};
    return {QString::number(days), u"天后"_s};
}

QString Milestone::occurrenceLabel() const
{
    const QDate target = targetDate();
    if (repeat == milestone_repeat::week)
        return u"每周"_s + weekdayCn(target);
    if (repeat == milestone_repeat::month)
        return u"每月%1号"_s.arg(target.day());
    if (repeat == milestone_repeat::year) {
        // Empty when the date is not lunar or its month or day is out of range; the solar wording
        // then stands in.
        const QString lunarText = lunarLabel();
        if (!lunarText.isEmpty())
            return u"农历"_s + lunarText;
        return u"每年%1月%2日"_s.arg(target.month()).arg(target.day());
    }
    return u"%1年%2月%3日"_s.arg(target.year()).arg(target.month()).arg(target.day());
}

QString Milestone::lunarLabel() const { return lunar ? lunarLabelOf(lunarMonth, lunarDay, lunarLeap) : QString(); }

QString Milestone::remindLabel() const
{
    if (reminds.isEmpty())
        return u"不提醒"_s;
    QStringList parts;
    // Normalizing first gives ascending offsets without repeats: {3, 0, 3} reads "当天、提前 3 天".
    for (int offset : normalizedReminds(reminds))
        parts.append(offset == 0 ? u"当天"_s : u"提前 %1 天"_s.arg(offset));
    return parts.join(u"、"_s);
}

// "yearly" and "remindDays" are derived from repeat and reminds for readers of the older form;
// readMilestone turns to them only when the newer members are absent or of another type. A field
// added here belongs in writeJson and readMilestone too.
QJsonObject Milestone::toJson() const
{
    QJsonArray remindArray;
    for (int offset : reminds)
        remindArray.append(offset);
    return {
        {"u"_L1, updatedAt},
        {"id"_L1, id},
        {"title"_L1, title},
        {"date"_L1, date},
        {"yearly"_L1, yearly()},
        {"repeat"_L1, repeat},
        {"pinned"_L1, pinned},
        {"color"_L1, color},
        {"icon"_L1, icon},
        {"reminds"_L1, remindArray},
        {"remindDays"_L1, legacyRemindDays(reminds)},
        {"lunar"_L1, lunar},
        {"lunarMonth"_L1, lunarMonth},
        {"lunarDay"_L1, lunarDay},
        {"lunarLeap"_L1, lunarLeap},
        {"featured"_L1, featured},
        {"plusOne"_L1, plusOne},
        {"highlight"_L1, highlight},
    };
}

// Streams the members of toJson without building an object. The writer does not sort, so the calls
// must stay in QJsonObject's key order, where capitals precede small letters: "remindDays" comes
// before "reminds".
void Milestone::writeJson(JsonTextWriter& out) const
{
    out.startObject();
    out.member("color"_L1, color);
    out.member("date"_L1, date);
    out.member("featured"_L1, featured);
    out.member("highlight"_L1, highlight);
    out.member("icon"_L1, icon);
    out.member("id"_L1, id);
    out.member("lunar"_L1, lunar);
    out.member("lunarDay"_L1, lunarDay);
    out.member("lunarLeap"_L1, lunarLeap);
    out.member("lunarMonth"_L1, lunarMonth);
    out.member("pinned"_L1, pinned);
    out.member("plusOne"_L1, plusOne);
    out.member("remindDays"_L1, legacyRemindDays(reminds));
    out.key("reminds"_L1);
    out.startArray();
    for (int offset : reminds)
        out.value(offset);
    out.endArray();
    out.member("repeat"_L1, repeat);
    out.member("title"_L1, title);
    out.member("u"_L1, updatedAt);
    out.member("yearly"_L1, yearly());
    out.endObject();
}

namespace {

// Serves QJsonObject and TapeObject alike. Members are asked for in key order because TapeObject
// starts each look-up from a remembered position. No record is rejected here: the result always
// holds a milestone.
template <typename Object>
std::optional<Milestone> readMilestone(const Object& json)
{
    Milestone milestone;
    milestone.color = jStr(json, "color"_L1, u"B0623C"_s);
    milestone.date = jStr(json, "date"_L1);
    milestone.featured = jBool(json, "featured"_L1, true);
    milestone.highlight = jBool(json, "highlight"_L1);
    milestone.icon = jStr(json, "icon"_L1, u"favorite"_s);
    milestone.id = jStr(json, "id"_L1);
    milestone.lunar = jBool(json, "lunar"_L1);
    milestone.lunarDay = clampToInt(jInt(json, "lunarDay"_L1));
    milestone.lunarLeap = jBool(json, "lunarLeap"_L1);
    milestone.lunarMonth = clampToInt(jInt(json, "lunarMonth"_L1));
    milestone.pinned = jBool(json, "pinned"_L1);
    milestone.plusOne = jBool(json, "plusOne"_L1);
    milestone.reminds = remindsFromJson(json);
    const auto repeatValue = json.value("repeat"_L1);
    // Records without a textual repeat carry only the older yearly flag.
    milestone.repeat = repeatValue.isString()
                           ? repeatValue.toString()
                           : (jBool(json, "yearly"_L1) ? milestone_repeat::year : milestone_repeat::none);
    milestone.title = jStr(json, "title"_L1);
    milestone.updatedAt = jInt(json, "u"_L1);
    return milestone;
}

} // namespace

std::optional<Milestone> Milestone::fromJson(const QJsonObject& json) { return readMilestone(json); }
std::optional<Milestone> Milestone::fromJson(const TapeObject& json) { return readMilestone(json); }

// Sorting has to come first, since std::unique drops only neighbouring duplicates.
QList<int> normalizedReminds(QList<int> reminds)
{
    std::sort(reminds.begin(), reminds.end());
    reminds.erase(std::unique(reminds.begin(), reminds.end()), reminds.end());
    return reminds;
}

std::optional<QDate> lunarToSolar(int year, int month, int day, bool leap)
{
    if (day < 1)
        return std::nullopt;
    // A leap month the year does not have falls back to the regular month of that number.
    const bool inLeapMonth = leap && month == Lunar::leapMonth(year);
    const std::optional<int> monthDays = Lunar::monthDays(year, month, inLeapMonth);
    if (!monthDays)
        return std::nullopt;
    // Day 30 in a month of 29 days becomes day 29, the lunar counterpart of dayInMonth.
    return Lunar::toSolar(
        LunarDate{.year = year, .month = month, .leap = inLeapMonth, .day = std::min(day, *monthDays)});
}

QString lunarLabelOf(int month, int day, bool leap)
{
    // Keeps the look-ups below in range, as at() throws beyond it. Month 4, day 15 in a leap month
    // gives "闰四月十五".
    if (month < 1 || month > 12 || day < 1 || day > 30)
        return {};
    return (leap ? u"闰"_s : QString()) + lunarMonthNames.at(month - 1) + lunarDayNames.at(day - 1);
}

QString lunarMonthName(int month) { return month >= 1 && month <= 12 ? lunarMonthNames.at(month - 1) : QString(); }

QString lunarDayName(int day) { return day >= 1 && day <= 30 ? lunarDayNames.at(day - 1) : QString(); }

} // namespace veyra
