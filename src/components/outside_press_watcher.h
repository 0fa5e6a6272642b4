#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// Reports a press of the window that lands outside the target item, without taking it from
// anyone. A sheet that must not close while it holds unsaved changes asks first on such a press.
class OutsidePressWatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit OutsidePressWatcher(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* target() const { return _target; }
    void setTarget(QQuickItem* target);
    [[nodiscard]] bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

signals:
    void targetChanged();
    void enabledChanged();
    void pressedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);

    QPointer<QQuickItem> _target;
    QPointer<QQuickWindow> _window;
    bool _enabled = true;
};

} // namespace veyra
