#include "plan/task_row_registry.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace veyra {

TaskRowRegistry::TaskRowRegistry(QObject* parent) : RowRegistry(parent) {}

TaskRowRegistry* TaskRowRegistry::instance()
{
    static TaskRowRegistry registry;
    return &registry;
}

TaskRowRegistry* TaskRowRegistry::create(QQmlEngine*, QJSEngine*)
{
    TaskRowRegistry* registry = instance();
    // Shared by every engine of the process; none of them owns it.
    QJSEngine::setObjectOwnership(registry, QJSEngine::CppOwnership);
    return registry;
}

QString TaskRowRegistry::keyFor(const QString& section, const QString& dayKey, const QString& taskId)
{
    return section + u'-' + dayKey + u'-' + taskId;
}

} // namespace veyra
