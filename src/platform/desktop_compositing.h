#pragma once

#include <QObject>

#include <memory>

namespace veyra {

// Whether the desktop composites its windows, so that what a window leaves see-through shows
// the desktop behind it. Without a compositor a see-through pixel shows as its colour darkened by
// its alpha. A compositor may start or stop while the program runs.
class DesktopCompositing : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] virtual bool isActive() const = 0;

    // The watcher for the running GUI platform: on X, the owner of the compositing manager's
    // selection; a Wayland desktop always composites; any other platform never does.
    [[nodiscard]] static std::unique_ptr<DesktopCompositing> forPlatform();

signals:
    void activeChanged();
};

// A desktop whose compositing never changes.
class FixedCompositing final : public DesktopCompositing {
    Q_OBJECT
public:
    explicit FixedCompositing(bool active) : _active(active) {}
    [[nodiscard]] bool isActive() const override { return _active; }

private:
    bool _active;
};

} // namespace veyra
