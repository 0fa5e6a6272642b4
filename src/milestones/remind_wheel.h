#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The wheel of whole days before a milestone that its reminder fires: 0 (the day itself) to 14.
class RemindWheel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The centred entry.
    Q_PROPERTY(int days READ days WRITE setDays NOTIFY daysChanged)
    // The fifteen entries' texts.
    Q_PROPERTY(QStringList entries READ entries CONSTANT)

public:
    explicit RemindWheel(QObject* parent = nullptr) : QObject(parent) {}

    // Starts on the offset, held within 0 … 14; no haptic.
    Q_INVOKABLE void open(int days);
    [[nodiscard]] int days() const { return _days; }
    // The wheel turned to that entry: a selection haptic when it changed.
    void setDays(int days);
    [[nodiscard]] static QStringList entries();

signals:
    void daysChanged();

private:
    int _days = 0;
};

} // namespace veyra
