#include "util/entity_ids.h"

#include "util/clock.h"
#include "util/random_source.h"

#include <algorithm>

namespace veyra {

namespace {

constexpr int idRadix = 36;
// The digit 1 and the three random digits after the time part.
constexpr int idTailLength = 4;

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
    for (int i = 1; i < idTailLength; ++i)
        id += QString::number(random.bounded(idRadix), idRadix);
    return id;
}

std::optional<qint64> entityIdMicros(const QString& id)
{
    if (id.size() <= idTailLength || id[id.size() - idTailLength] != u'1')
        return std::nullopt;
    bool ok = false;
    const qint64 micros = id.first(id.size() - idTailLength).toLongLong(&ok, idRadix);
    return ok && micros > 0 ? std::optional(micros) : std::nullopt;
}

} // namespace veyra
