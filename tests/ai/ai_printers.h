#pragma once

#include "ai/ai_pick.h"

#include <ostream>

namespace veyra {

// Lets GoogleTest show a pick by its fields.
inline void PrintTo(const AiPick& pick, std::ostream* out)
{
    *out << "{type=" << pick.type.toStdString() << " title=" << pick.title.toStdString()
         << " date=" << pick.date.toStdString() << " time=" << pick.time.toStdString()
         << " endTime=" << pick.endTime.toStdString() << " location=" << pick.location.toStdString()
         << " items=" << pick.items.join(u'|').toStdString()
         << " error=" << (pick.error ? pick.error->toStdString() : "none") << '}';
}

} // namespace veyra
