#include "util/entity_ids.h"

#include "util/clock.h"
#include "util/random_source.h"

#include <algorithm>

namespace veyra {

namespace {

constexpr int idRadix = 36;

// The clock's microseconds, moved past the last value handed out so that no two calls agree
// even when the clock stands still or steps back.
qint64 uniqueMicros()
{
    static qint64 last = 0;
    last = std::max(Clock::current().nowUs(), last + 1);
    return last;
}

} // namespace

QString newTimeId() { return QString::number(uniqueMicros(), idRadix); }

QString newEntityId()
{
    QString id = newTimeId() + u'1';
    RandomSource& random = RandomSource::current();
    for (int i = 0; i < 3; ++i)
        id += QString::number(random.bounded(idRadix), idRadix);
    return id;
}

} // namespace veyra
