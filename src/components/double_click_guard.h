#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace veyra {

// A click that ticks a row into the done part, restores it or otherwise takes it away moves
// something new under the pointer; the second click of a double click would land on that and act
// on a row nobody aimed at. A click that opens a sheet or dialog puts it, or its barrier, under the
// pointer, and one that flips a switch or a shown state would see the second click flip it back.
// After contentMoved() the next press within the system's double-click time and distance of the
// click that moved things is dropped, with its double click and release.
class DoubleClickGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The application's one guard. It must watch from the first click on, so start-up makes it
    // (useApplicationLook) rather than the first screen that calls contentMoved(), whose click it
    // would not have seen.
    static DoubleClickGuard& instance();
    static DoubleClickGuard* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Called by the handler of a click that moved or replaced what lies under the pointer, or that
    // a second click would undo.
    Q_INVOKABLE void contentMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DoubleClickGuard(QObject* parent);

    struct Release {
        quint64 timestamp = 0;
        QPointF position;
    };

    [[nodiscard]] bool followsHeldClick(const Release& press) const;

    Release _lastRelease;
    Release _held;
    bool _holding = false;
    bool _dropping = false;
};

} // namespace veyra
