/*
 * Converts between days, their text keys and the Chinese labels shown for them. A key is first
 * checked for shape and only then turned into a date, where QDate decides whether the day exists.
 * Whatever depends on the present reads Clock::current() at the time of the call, so an installed
 * clock moves today(), the picker range and the relative labels together.
 */
#include "util/dates.h"

#include "util/clock.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A date-key part: one run of ASCII digits, no sign or white space.
bool parseKeyPart(QStringView part, int& value)
{
    // An empty part would pass as 0; _isDateKey() cuts parts of two or four characters, so that
    // cannot arise and the value cannot overflow.
    value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

QString padded(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

} // namespace

QString dateKey(QDate day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    // Such years do not fit the ten-character buffer below. An invalid day leaves all three fields
    // at 0 and gives "0000-00-00", which _isDateKey() rejects.
    if (year < 0 || year > 9999)
        return padded(year, 4) + u'-' + padded(month, 2) + u'-' + padded(dayOfMonth, 2);
    // Written in place, one allocation: pages make a key for every day cell they show.
    QString key(10, Qt::Uninitialized);
    QChar* out = key.data();
    const auto put = [&out](int value, int width) {
        // Digits go in from the right, so short numbers get leading zeros: 7 at width 2 writes
        // '7', then '0'.
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[i] = QChar(u'0' + value % 10);
        out += width;
    };
    put(year, 4);
    *out++ = u'-';
    put(month, 2);
    *out++ = u'-';
    put(dayOfMonth, 2);
    return key;
}

QString dateKey(const QDateTime& at) { return dateKey(at.date()); }

bool _isDateKey(const QString& text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    int year = 0, month = 0, day = 0;
    const QStringView view(text);
    return parseKeyPart(view.mid(0, 4), year) && parseKeyPart(view.mid(5, 2), month)
           && parseKeyPart(view.mid(8, 2), day) && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

QDate dateFromKey(const QString& key)
{
    if (!_isDateKey(key))
        return {};
    // The shape check lets "2023-02-30" through; QDate makes it an invalid date.
    return QDate(key.mid(0, 4).toInt(), key.mid(5, 2).toInt(), key.mid(8, 2).toInt());
}

QDateTime wallClockMoment(QDate day, QTime time, const QTimeZone& zone)
{
    const QDateTime moment(day, time, zone);
    if (moment.isValid() || !day.isValid() || !time.isValid())
        return moment;
    // Reached when day and time are valid but their combination is not. The search starts at the
    // day's first moment to find the clock change that skipped the time.
    const QTimeZone::OffsetData change = zone.nextTransition(day.startOfDay(zone));
    if (!change.atUtc.isValid())
        return moment;
    const QDateTime gapEnd = change.atUtc.toTimeZone(zone);
    // A change on a later day cannot be the gap in question, so the invalid moment goes back to
    // the caller.
    return gapEnd.date() == day ? gapEnd : moment;
}

QDate today() { return Clock::current().now().date(); }

PickerDays PickerDays::aroundToday(int daysBack, int daysAhead)
{
    const QDate now = today();
    return {.first = now.addDays(-daysBack), .last = now.addDays(daysAhead)};
}

// std::clamp needs first <= last, so a range must not be built reversed.
QDate PickerDays::openingDay(QDate day) const { return day.isValid() ? std::clamp(day, first, last) : today(); }

// Wednesday (3) moves back two days, Sunday (7) six, and Monday stays.
QDate weekStartOf(QDate day) { return day.addDays(1 - day.dayOfWeek()); }

QString monthDay(QDate day) { return u"%1月%2日"_s.arg(day.month()).arg(day.day()); }

QString friendlyDateLabel(const QString& key)
{
    const QDate now = today();
    if (key == dateKey(now))
        return u"今天"_s;
    if (key == dateKey(now.addDays(1)))
        return u"明天"_s;
    const QStringList parts = key.split(u'-');
    if (parts.size() != 3)
        return key;
    // Numbers without their leading zeros; a part that is no number stays as written.
    const auto bare = [](const QString& part) {
        bool ok = false;
        const int value = part.toInt(&ok);
        return ok ? QString::number(value) : part;
    };
    return bare(parts[1]) + u"月"_s + bare(parts[2]) + u"日"_s;
}

QString weekdayCn(QDate day)
{
    static const std::array<QString, 7> names
        = {u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s, u"星期五"_s, u"星期六"_s, u"星期日"_s};
    // An invalid date has weekday 0 and gets an empty string.
    const int weekday = day.dayOfWeek();
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : QString();
}

QString timeAgoCn(qint64 atMs)
{
    if (atMs < 1)
        return u"尚未同步"_s;
    const qint64 diff = Clock::current().nowMs() - atMs;
    // A moment ahead of the clock gives a negative difference and also lands here.
    if (diff < 30'000)
        return u"刚刚"_s;
    if (diff < 60'000)
        return u"%1 秒前"_s.arg(diff / 1'000);
    if (diff < 3'600'000)
        return u"%1 分钟前"_s.arg(diff / 60'000);
    if (diff < 86'400'000)
        return u"%1 小时前"_s.arg(diff / 3'600'000);
    return u"%1 天前"_s.arg(diff / 86'400'000);
}

QString remindBeforeHuman(qint64 minutes)
{
    if (minutes < 1)
        return u"不提醒"_s;
    // Only whole days use the day form: 2880 gives 2 days, while 1500 falls through to 25 hours.
    if (minutes % 1440 == 0)
        return u"提前 %1天"_s.arg(minutes / 1440);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return u"提前 %1小时"_s.arg(hours);
    if (hours == 0)
        return u"提前 %1分钟"_s.arg(rest);
    return u"提前 %1小时%2分钟"_s.arg(hours).arg(rest);
}

} // namespace veyra
