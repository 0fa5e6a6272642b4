#include "couple/limited_edit.h"

#include <algorithm>

namespace veyra {

LimitedEdit LimitedEdit::apply(const QString& before, const QString& after, int cursor, int limit)
{
    cursor = std::clamp(cursor, 0, int(after.size()));
    if (after.size() <= limit)
        return {after, cursor, false};
    // The edit changed the span between what both texts share at their start and at their end.
    const qsizetype shortest = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < std::min<qsizetype>(shortest, cursor) && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shortest - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    qsizetype room = std::max<qsizetype>(0, limit - prefix - suffix);
    // Never half of a character outside the basic plane.
    if (room > 0 && room < inserted.size() && inserted.at(room - 1).isHighSurrogate())
        --room;
    if (room == 0 || before.size() > limit)
        return {before, int(std::min<qsizetype>(prefix, before.size())), true};
    return {after.left(prefix) + inserted.left(room) + after.right(suffix), int(prefix + room), true};
}

} // namespace veyra
