#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace veyra::test {

// Clicks stamped with the times a test names. A quick second click that comes only once what the
// first click moved has come to rest needs them: QtTest puts a double-click interval between two
// separate clicks, and its double click gives the event loop no turn between the two.
class TimedClicks : public QObject {
    Q_OBJECT

public:
    // A left click at (x, y) in the item, its press and release stamped `atMs`.
    Q_INVOKABLE void click(QQuickItem* item, qreal x, qreal y, double atMs)
    {
        QQuickWindow* window = item ? item->window() : nullptr;
        if (!window)
            return;
        const QPointF scene = item->mapToScene({x, y});
        const QPointF global = window->mapToGlobal(scene);
        for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                            std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
            QMouseEvent event(type, scene, scene, global, Qt::LeftButton, buttons, Qt::NoModifier);
            event.setTimestamp(quint64(atMs));
            QCoreApplication::sendEvent(window, &event);
        }
    }

    // A quick double click at the item's centre: two clicks 150 ms apart with no turn of the event
    // loop between them, stamped later than the double click before.
    Q_INVOKABLE void doubleClick(QQuickItem* item)
    {
        if (!item)
            return;
        _lastDoubleClickMs += 10'000;
        click(item, item->width() / 2, item->height() / 2, _lastDoubleClickMs);
        click(item, item->width() / 2, item->height() / 2, _lastDoubleClickMs + 150);
    }

private:
    // Far past the stamps that tests name to click(), so that neither is taken for the other.
    double _lastDoubleClickMs = 1e9;
};

} // namespace veyra::test
