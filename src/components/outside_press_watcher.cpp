/*
 * An event filter on the target's window sees mouse presses and touch starts before the window
 * handles them. Both a new target and a target that changes windows go through watchWindow, which
 * moves the filter. While enabled and the target is visible, eventFilter signals a press outside
 * it and lets the event travel on.
 */
#include "components/outside_press_watcher.h"

#include <QPointerEvent>
#include <QQuickWindow>

namespace veyra {

OutsidePressWatcher::OutsidePressWatcher(QObject* parent) : QObject(parent) {}

void OutsidePressWatcher::setTarget(QQuickItem* target)
{
    if (target == _target)
        return;
    if (_target)
        disconnect(_target, &QQuickItem::windowChanged, this, nullptr);
    _target = target;
    if (_target)
        connect(_target, &QQuickItem::windowChanged, this, &OutsidePressWatcher::watchWindow);
    watchWindow(_target ? _target->window() : nullptr);
    emit targetChanged();
}

void OutsidePressWatcher::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    emit enabledChanged();
}

void OutsidePressWatcher::watchWindow(QQuickWindow* window)
{
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

bool OutsidePressWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin;
    if (press && _enabled && _target && _target->isVisible()) {
        auto* pointerEvent = static_cast<QPointerEvent*>(event);
        if (pointerEvent->pointCount() > 0) {
            // Only the first point is tested, mapped into the target's own coordinates so that its
            // position and scale are accounted for.
            const QPointF inTarget = _target->mapFromScene(pointerEvent->point(0).scenePosition());
            if (!_target->contains(inTarget))
                emit pressedOutside();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veyra
