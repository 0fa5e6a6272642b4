#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// Which body the plan tab shows: one day at a time or one week at a time.
namespace PlanViewMode {
Q_NAMESPACE
QML_ELEMENT
enum Value { Day, Week };
Q_ENUM_NS(Value)
} // namespace PlanViewMode

// Whose tasks the plan's bodies show: both, the user's own, the partner's.
namespace PlanFilter {
Q_NAMESPACE
QML_ELEMENT
enum Value { All, Mine, Ta };
Q_ENUM_NS(Value)
} // namespace PlanFilter

} // namespace veyra
