#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class SwipePane;

// The area within which swipe rows close each other: opening a row closes the open row of the
// same group, and a press anywhere outside an open row closes it. The scope watches the presses
// of everything inside it without taking them, so the press still does what it was meant to.
class SwipeRowScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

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

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    void watchPress(QEvent* event);

    QList<QPointer<SwipePane>> _open;
};

} // namespace veyra
