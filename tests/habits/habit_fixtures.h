#pragma once

#include "data/habit.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace veyra::test {

// A habit with the given day records, in the order given.
inline Habit habitWith(std::initializer_list<std::pair<const char*, HabitStatus>> records,
                       const QString& id = QStringLiteral("h1"), const QString& name = QStringLiteral("跑步"))
{
    Habit habit{.id = id, .name = name, .color = QStringLiteral("3E6B4F")};
    for (const auto& [key, status] : records)
        habit.records.insert(QString::fromLatin1(key), status);
    return habit;
}

inline constexpr HabitStatus done = HabitStatus::done;
inline constexpr HabitStatus miss = HabitStatus::miss;

} // namespace veyra::test
