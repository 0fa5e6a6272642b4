#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace veyra {

// A day of the Chinese lunar calendar. Lunar years are numbered by the solar year they begin in.
struct LunarDate {
    int year = 0;
    int month = 0;     // 1 to 12
    bool leap = false; // the second month of that number in a year with a leap month
    int day = 0;       // 1 to 30

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// The Chinese civil lunar calendar, from a table of every lunar year's months. Dates outside the
// table have no conversion: callers get nothing rather than a made-up date.
class Lunar {
public:
    [[nodiscard]] static int firstYear();
    [[nodiscard]] static int lastYear();

    // The number (1-12) of the month the year has twice, or 0 when it has none or is not in the table.
    [[nodiscard]] static int leapMonth(int year);
    // The days (29 or 30) of that month, or nothing when the year has no such month.
    [[nodiscard]] static std::optional<int> monthDays(int year, int month, bool leap);
    // The solar day of a lunar date, or nothing when its month does not exist or the day lies outside it.
    [[nodiscard]] static std::optional<QDate> toSolar(const LunarDate& date);
    // The lunar date of a solar day, or nothing outside the table.
    [[nodiscard]] static std::optional<LunarDate> fromSolar(QDate day);
    // The sexagenary name of a lunar year, its heavenly stem and earthly branch ("甲辰" for 2024).
    // The name follows the sixty-year cycle for any year, in the table or not.
    [[nodiscard]] static QString yearName(int lunarYear);
};

} // namespace veyra
