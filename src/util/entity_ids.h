#pragma once

#include <QString>

#include <optional>

namespace veyra {

// Entity id: the current time in microseconds in base 36, the digit 1 and three random base-36
// digits. Two ids made within the same microsecond still differ: the time part never repeats
// within a process.
[[nodiscard]] QString newEntityId();

// The time part alone (base-36 microseconds), as further journal entries of a day use it.
// Shares the never-repeating time with newEntityId().
[[nodiscard]] QString newTimeId();

// When an id of newEntityId() was made, in microseconds since the epoch; nothing for an id of
// another form (ids from older data or typed by hand).
[[nodiscard]] std::optional<qint64> entityIdMicros(const QString& id);

} // namespace veyra
