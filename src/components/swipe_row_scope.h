#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class SwipePane;
class SwipeRowScopeAttached;

// The area within which swipe rows close each other: opening a row closes the open row of the
// same group, and a press anywhere outside an open row closes it. The scope watches the presses
// of everything inside it without taking them, so the press still does what it was meant to.
class SwipeRowScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(veyra::SwipeRowScopeAttached)

public:
    explicit SwipeRowScope(QQuickItem* parent = nullptr);

    // The scope around `item`, or null when it stands in none.
    [[nodiscard]] static SwipeRowScope* around(const QQuickItem* item);

    void paneOpening(SwipePane* pane);
    void paneClosed(SwipePane* pane);
    // Closes every open row whose row item does not hold this point of the scene.
    void closeOpenRowsOutside(QPointF scenePoint);
    // For a list that starts scrolling: its open rows close.
    Q_INVOKABLE void closeAll();

    [[nodiscard]] static SwipeRowScopeAttached* qmlAttachedProperties(QObject* object);

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    void watchPress(QEvent* event);

    QList<QPointer<SwipePane>> _open;
};

// What an item inside a scope reaches as SwipeRowScope: a list that starts scrolling calls
// SwipeRowScope.closeAll() without knowing where its scope is.
class SwipeRowScopeAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit SwipeRowScopeAttached(QObject* attachee);

    // Closes the open rows of the scope around the item; nothing outside a scope.
    Q_INVOKABLE void closeAll();
};

} // namespace veyra
