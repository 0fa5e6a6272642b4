#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace veyra {

// The process-wide map through which a section's long-press pill reaches the row of a task: a
// row registers under keyFor(section, day, task id) when it is built and removes only its own
// entry when it goes. The same task on the same day in another section has another key.
class TaskRowRegistry : public QObject {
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
    // The row now holding the key replaces any earlier one.
    Q_INVOKABLE void add(const QString& key, QObject* row);
    // Removes the entry only while it still names this row.
    Q_INVOKABLE void remove(const QString& key, QObject* row);
    // The row under the key, or null when none is shown.
    Q_INVOKABLE [[nodiscard]] QObject* find(const QString& key) const;

private:
    QHash<QString, QPointer<QObject>> _rows;
};

} // namespace veyra
