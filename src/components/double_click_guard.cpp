/*
 * Watches the application's mouse events and swallows a press that follows a marked click too
 * closely. A release that passes is remembered, contentMoved() copies it and arms the guard, and
 * the next press disarms it again, dropped or not. Since the filter sees a release before the
 * items do, a click handler that calls contentMoved() marks its own click.
 */
#include "components/double_click_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSEngine>
#include <QMouseEvent>
#include <QStyleHints>

#include <utility>

namespace veyra {

DoubleClickGuard::DoubleClickGuard(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

DoubleClickGuard& DoubleClickGuard::instance()
{
    static DoubleClickGuard* guard = new DoubleClickGuard(QCoreApplication::instance());
    return *guard;
}

DoubleClickGuard* DoubleClickGuard::create(QQmlEngine*, QJSEngine*)
{
    DoubleClickGuard* guard = &instance();
    // Keeps the QML engine from deleting an object that belongs to the application and that
    // instance() goes on handing out.
    QJSEngine::setObjectOwnership(guard, QJSEngine::CppOwnership);
    return guard;
}

void DoubleClickGuard::contentMoved()
{
    _held = _lastRelease;
    _holding = true;
}

bool DoubleClickGuard::followsHeldClick(const Release& press) const
{
    const QStyleHints& hints = *QGuiApplication::styleHints();
    // Time runs from release to press: with an interval of 400 ms, a release at 1000 holds back a
    // press up to 1400.
    return press.timestamp - _held.timestamp <= quint64(hints.mouseDoubleClickInterval())
           && (press.position - _held.position).manhattanLength() <= hints.mouseDoubleClickDistance();
}

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Seen once, at the window, before the window hands it to its items.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        _dropping = _holding && followsHeldClick({mouse.timestamp(), mouse.globalPosition()});
        _holding = false;
        return _dropping;
    }
    case QEvent::MouseButtonDblClick: return _dropping;
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // Ends the drop, and leaves the swallowed release out of _lastRelease.
        if (std::exchange(_dropping, false))
            return true;
        _lastRelease = {mouse.timestamp(), mouse.globalPosition()};
        return false;
    }
    default: return false;
    }
}

} // namespace veyra
