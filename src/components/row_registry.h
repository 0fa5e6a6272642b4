#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// A process-wide map through which a long-press pill reaches the row it was opened for: a row
// registers under its key when it is built and removes only its own entry when it goes, so a
// newer row holding the same key keeps it.
class RowRegistry : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit RowRegistry(QObject* parent = nullptr);

    // The row now holding the key replaces any earlier one; the row's entry under another key goes.
    Q_INVOKABLE void add(const QString& key, QObject* row);
    // Removes the entry only while it still names this row.
    Q_INVOKABLE void remove(const QString& key, QObject* row);
    // The row under the key, or null when none is shown.
    Q_INVOKABLE [[nodiscard]] QObject* find(const QString& key) const;

private:
    QHash<QString, QPointer<QObject>> _rows;
};

} // namespace veyra
