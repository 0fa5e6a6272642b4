/*
 * Keeps a list of the open panes and closes them when another pane of their group opens, when a
 * press lands outside their row, or when closeAll() is called. Presses arrive in two ways, through
 * the child event filter for items inside the scope and through the scope's own press and touch
 * handlers, and both lead to watchPress(). The list holds QPointers, so a destroyed pane reads as
 * null and is skipped.
 */
#include "components/swipe_row_scope.h"

#include "components/swipe_pane.h"

#include <QPointerEvent>

namespace veyra {

SwipeRowScope::SwipeRowScope(QQuickItem* parent) : QQuickItem(parent)
{
    setFiltersChildMouseEvents(true);
    // Presses on the scope's own empty area count as presses elsewhere too; they are not kept.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
}

SwipeRowScope* SwipeRowScope::around(const QQuickItem* item)
{
    for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (auto* scope = qobject_cast<SwipeRowScope*>(up))
            return scope;
    }
    return nullptr;
}

void SwipeRowScope::paneOpening(SwipePane* pane)
{
    // The loop runs over a copy, so that a close() which leads back to paneClosed() can change
    // _open without upsetting the iteration.
    const QList<QPointer<SwipePane>> open = _open;
    for (const QPointer<SwipePane>& other : open) {
        if (other && other != pane && other->group() == pane->group())
            other->close();
    }
    // An earlier entry of the same pane goes too, so a pane that opens twice is listed once.
    _open.removeIf([pane](const QPointer<SwipePane>& p) { return !p || p == pane; });
    _open.append(pane);
}

void SwipeRowScope::paneClosed(SwipePane* pane)
{
    _open.removeIf([pane](const QPointer<SwipePane>& p) { return !p || p == pane; });
}

void SwipeRowScope::closeOpenRowsOutside(QPointF scenePoint)
{
    const QList<QPointer<SwipePane>> open = _open;
    for (const QPointer<SwipePane>& pane : open) {
        if (!pane)
            continue;
        const QQuickItem* row = pane->row();
        // A pane without a row counts as pressed outside.
        if (!row || !row->contains(row->mapFromScene(scenePoint)))
            pane->close();
    }
}

void SwipeRowScope::closeAll()
{
    const QList<QPointer<SwipePane>> open = _open;
    for (const QPointer<SwipePane>& pane : open) {
        if (pane)
            pane->close();
    }
    _open.clear();
}

void SwipeRowScope::watchPress(QEvent* event)
{
    if (_open.isEmpty() || !event->isPointerEvent())
        return;
    auto* pointerEvent = static_cast<QPointerEvent*>(event);
    if (!pointerEvent->isBeginEvent())
        return;
    for (const QEventPoint& point : pointerEvent->points()) {
        // With one finger held and a second put down, only the second counts.
        if (point.state() == QEventPoint::Pressed)
            closeOpenRowsOutside(point.scenePosition());
    }
}

bool SwipeRowScope::childMouseEventFilter(QQuickItem* item, QEvent* event)
{
    watchPress(event);
    return QQuickItem::childMouseEventFilter(item, event);
}

void SwipeRowScope::mousePressEvent(QMouseEvent* event)
{
    watchPress(event);
    // Ignored, so that the press goes on to whatever lies beneath the scope.
    event->ignore();
}

void SwipeRowScope::touchEvent(QTouchEvent* event)
{
    watchPress(event);
    event->ignore();
}

SwipeRowScopeAttached* SwipeRowScope::qmlAttachedProperties(QObject* object)
{
    return new SwipeRowScopeAttached(object);
}

SwipeRowScopeAttached::SwipeRowScopeAttached(QObject* attachee) : QObject(attachee) {}

void SwipeRowScopeAttached::closeAll()
{
    // Looked up on each call: the item may have been moved into another scope since.
    if (SwipeRowScope* scope = SwipeRowScope::around(qobject_cast<QQuickItem*>(parent())))
        scope->closeAll();
}

} // namespace veyra
