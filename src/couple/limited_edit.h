#pragma once

#include <QString>

namespace veyra {

// An edit of a field that holds at most a number of characters. What the field held stays whole;
// of what the edit put in, only as much as fits is kept, so typing into the middle of a full field
// never pushes its end out. An edit of which nothing fits is refused as a whole.
struct LimitedEdit {
    QString text;
    int cursor = 0;       // where the kept part of the insertion ends
    bool refused = false; // some of the insertion was dropped

    // `before` is what the field held, `after` what the edit made of it with the cursor at
    // `cursor` (the end of the insertion).
    [[nodiscard]] static LimitedEdit apply(const QString& before, const QString& after, int cursor, int limit);
};

} // namespace veyra
