#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace veyra {

// A calendar day as "yyyy-MM-dd". Date keys name days everywhere in the document and compare as
// plain text (text order is calendar order for four-digit years).
[[nodiscard]] QString dateKey(QDate day);
// The key of the date-time's own calendar fields: a local time gives its local day, UTC its UTC day.
[[nodiscard]] QString dateKey(const QDateTime& at);

// A day together with its date key, for loops that test many records against one day: the key is
// formatted once, not once per record. Converts from a plain date where a single test is made.
struct CalendarDay {
    CalendarDay(QDate day) : date(day), key(dateKey(day)) {} // NOLINT(google-explicit-constructor)
    QDate date;
    QString key;
};

// Whether the text has the shape of a date key: ten characters, "-" at 5 and 8, numeric parts,
// month 1-12 and day 1-31. The day is not checked against the month's length.
[[nodiscard]] bool _isDateKey(const QString& text);

// The day of a date key, or an invalid date when the text is not a real calendar day.
[[nodiscard]] QDate dateFromKey(const QString& key);

// The moment the zone's clocks show `time` on `day`. A time the clocks skip when they spring
// forward happens at the end of that gap (02:30 on a day that jumps from 02:00 to 03:00 is 03:00).
[[nodiscard]] QDateTime wallClockMoment(QDate day, QTime time, const QTimeZone& zone);

// The current local day, in the zone of Clock::current().
[[nodiscard]] QDate today();

// The days a date picker offers: from `daysBack` days before today to `daysAhead` after it.
struct PickerDays {
    QDate first;
    QDate last;

    [[nodiscard]] static PickerDays aroundToday(int daysBack, int daysAhead);
    [[nodiscard]] bool contains(QDate day) const { return day.isValid() && day >= first && day <= last; }
    // The day the picker opens at: `day`, the nearest day offered when it lies outside, or today
    // when it is invalid.
    [[nodiscard]] QDate openingDay(QDate day) const;
};

// Monday of the week that holds the day (weeks run Monday 1 to Sunday 7).
[[nodiscard]] QDate weekStartOf(QDate day);

// "3月7日": month and day without leading zeros.
[[nodiscard]] QString monthDay(QDate day);

// "今天" and "明天" for those days' keys, else "3月7日"; a text that is not three "-"-separated
// parts comes back as it is.
[[nodiscard]] QString friendlyDateLabel(const QString& key);

// "星期一" … "星期日".
[[nodiscard]] QString weekdayCn(QDate day);

// Relative time of a past moment (ms since the epoch) for the sync status line; "尚未同步" for none.
[[nodiscard]] QString timeAgoCn(qint64 atMs);

// A reminder lead in minutes as text: "不提醒", "提前 2天", "提前 1小时30分钟", …
[[nodiscard]] QString remindBeforeHuman(qint64 minutes);

} // namespace veyra
