#pragma once

#include "components/row_registry.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace veyra {

// The rows of tasks, each under keyFor(section, day, task id). The same task on the same day in
// another section has another key.
class TaskRowRegistry : public veyra::RowRegistry {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskRows)
    QML_SINGLETON

public:
    explicit TaskRowRegistry(QObject* parent = nullptr);

    // The one registry of the process; QML's singleton.
    [[nodiscard]] static TaskRowRegistry* instance();
    static TaskRowRegistry* create(QQmlEngine*, QJSEngine*);

    // "day-2026-03-07-<id>".
    Q_INVOKABLE [[nodiscard]] static QString keyFor(const QString& section, const QString& dayKey,
                                                    const QString& taskId);
};

} // namespace veyra
