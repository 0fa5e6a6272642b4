#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace veyra {

class JsonTextWriter;
class TapeObject;

// The repeat keys a milestone stores.
namespace milestone_repeat {
inline const QString none = QStringLiteral("none");
inline const QString week = QStringLiteral("week");
inline const QString month = QStringLiteral("month");
inline const QString year = QStringLiteral("year");
} // namespace milestone_repeat

// An anniversary, countdown or recurring day. Every date operation works on calendar days.
struct Milestone {
    QString id;
    qint64 updatedAt = 0; // change stamp in ms; set only by the store
    QString title;
    QString date;           // date key of the first (solar) day
    bool pinned = false;    // pinned milestones come first in a book
    QString color;          // colour text, see colorFromHex
    QString repeat;         // "none", "week", "month" or "year"; other texts are kept as read
    QString icon;           // icon key, see milestoneIcon
    QList<int> reminds;     // days before each occurrence, ascending, no repeats; empty = no reminder
    bool lunar = false;     // the yearly date follows the lunar calendar
    int lunarMonth = 0;     // 1-12, 0 = not set
    int lunarDay = 0;       // 1-30, 0 = not set
    bool lunarLeap = false; // the leap month of that number is meant
    bool featured = true;   // listed in the short book of the days tab
    bool plusOne = false;   // days since a past date count the starting day
    bool highlight = false;

    [[nodiscard]] bool yearly() const;
    // true sets repeat "year", false sets "none".
    void setYearly(bool isYearly);
    // `lunar` with both month and day set; otherwise the solar date rules apply.
    [[nodiscard]] bool isLunar() const;

    // The day of `date`; a day or month beyond its range rolls into the next month or year, and an
    // unparsable date gives 1 January 1970.
    [[nodiscard]] QDate targetDate() const;
    // The first occurrence on or after the day, or nothing when a lunar date has no solar day.
    [[nodiscard]] std::optional<QDate> nextOccurrence(QDate from) const;
    // Days from the day to nextOccurrence (negative when past), or nothing without an occurrence.
    [[nodiscard]] std::optional<qint64> daysUntil(QDate day) const;
    // Only a non-yearly milestone whose next occurrence lies before the day is past.
    [[nodiscard]] bool isPast(QDate day) const;
    // Book order: negative when a comes first. Pinned first, then the coming before the past; the
    // coming soonest first, the past most recent first; without an occurrence last.
    [[nodiscard]] static int compare(const Milestone& a, const Milestone& b, QDate day);
    // Whether the milestone falls on the day: exactly the days nextOccurrence lands on, from
    // targetDate on.
    [[nodiscard]] bool occursOnDate(QDate day) const;

    // "今天", "3 周年", "已过 5 天", "还有 4 天", "9 周年 · 还有 10 天"; empty without an occurrence.
    [[nodiscard]] QString daysLabel(QDate day) const;
    // The same as a number over a unit: ("5", "天前"), ("4", "天后"), ("9", "周年"), ("今天", "").
    [[nodiscard]] std::pair<QString, QString> daysParts(QDate day) const;
    // "每周星期三", "每月31号", "农历闰四月初八", "每年3月5日" or "2024年3月5日".
    [[nodiscard]] QString occurrenceLabel() const;
    // The lunar date as text, empty for a solar milestone.
    [[nodiscard]] QString lunarLabel() const;
    // "不提醒" or the offsets such as "当天、提前 3 天".
    [[nodiscard]] QString remindLabel() const;

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    [[nodiscard]] static std::optional<Milestone> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<Milestone> fromJson(const TapeObject& json);

    friend bool operator==(const Milestone&, const Milestone&) = default;
};

// Where a milestone stands in book order on a day. A sort works each place out once and compares
// those, as finding a lunar date's next occurrence costs several calendar conversions.
struct BookPlace {
    bool pinned = false;
    bool past = false;
    std::optional<QDate> next;

    [[nodiscard]] static BookPlace of(const Milestone& milestone, QDate day);
    // Book order as Milestone::compare gives it: negative when a comes first.
    [[nodiscard]] static int compare(const BookPlace& a, const BookPlace& b);
};

// Sorts milestones, each paired with a flag the sort carries along, stably into book order.
void sortInBookOrder(QList<std::pair<Milestone, bool>>& items, QDate day);

// Reminder offsets as a milestone keeps them: ascending, each once.
[[nodiscard]] QList<int> normalizedReminds(QList<int> reminds);

// The solar day of a lunar date. A leap month that the year lacks falls back to the regular month;
// the day is clamped to the month's length. Nothing when the month or year has no conversion or
// the day is below 1.
[[nodiscard]] std::optional<QDate> lunarToSolar(int year, int month, int day, bool leap);

// "闰四月初八"; empty unless 1 <= month <= 12 and 1 <= day <= 30.
[[nodiscard]] QString lunarLabelOf(int month, int day, bool leap);
// "正月" … "腊月" for 1 to 12; empty otherwise.
[[nodiscard]] QString lunarMonthName(int month);
// "初一" … "三十" for 1 to 30; empty otherwise.
[[nodiscard]] QString lunarDayName(int day);

} // namespace veyra
