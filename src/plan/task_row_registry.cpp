/*
 * Keeps the one registry of task rows that C++ and every QML engine of the process share, and
 * builds the text keys under which rows are entered, found and withdrawn.
 */
#include "plan/task_row_registry.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace veyra {

TaskRowRegistry::TaskRowRegistry(QObject* parent) : QObject(parent) {}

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

// A later row under the same key replaces the earlier one.
void TaskRowRegistry::add(const QString& key, QObject* row) { _rows.insert(key, row); }

void TaskRowRegistry::remove(const QString& key, QObject* row)
{
    // An entry goes only when its row is dead or is the one asking: a new row may have taken the
    // key before the old one leaves, and must stay findable.
    const auto found = _rows.constFind(key);
    if (found != _rows.cend() && (found->isNull() || found->data() == row))
        _rows.erase(found);
}

QObject* TaskRowRegistry::find(const QString& key) const { return _rows.value(key).data(); }

} // namespace veyra
