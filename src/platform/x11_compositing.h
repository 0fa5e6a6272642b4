#pragma once

#include "platform/desktop_compositing.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace veyra {

// An X screen composites while a compositing manager owns its selection "_NET_WM_CM_S<screen>".
// The watcher asks for the owner once and then hears, through the XFIXES extension, every change
// of owner, also a manager that ends without giving the selection up. It keeps its own connection
// to the X server, so it reads only the events it asked for.
class X11Compositing final : public DesktopCompositing {
    Q_OBJECT
public:
    // The display as DISPLAY names it, else the one given. Without a server or without XFIXES
    // the screen counts as composited only as it was at the start.
    explicit X11Compositing(const QByteArray& display = {});
    ~X11Compositing() override;

    [[nodiscard]] bool isActive() const override { return _active; }

private:
    [[nodiscard]] bool ownerIsSet() const;
    void readEvents();
    void setActive(bool active);

    xcb_connection_t* _connection = nullptr;
    std::unique_ptr<QSocketNotifier> _notifier;
    quint32 _selection = 0;
    quint8 _selectionNotify = 0;
    bool _active = false;
};

} // namespace veyra
