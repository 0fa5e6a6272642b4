/*
 * Tracks whether a compositing manager owns the screen's selection, over a private xcb connection.
 * The constructor subscribes to owner changes, asks for the current owner, and then lets a socket
 * notifier drive the event reader. Events serve only as a hint to ask again, so the stored state
 * comes from the server's answer. A zero event number means that no changes are being watched.
 */
#include "platform/x11_compositing.h"

#include "platform/platform_logging.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace veyra {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb hands out replies and events as malloc'ed memory that the caller must free; this wrapper
// does so on every path, and a null reply tests false.
template <typename T>
Reply<T> reply(T* value)
{
    return Reply<T>(value, &std::free);
}

// Counts `screen` down while walking the roots: for screen 1, the first root is passed at 1 and
// the second is returned at 0. A number beyond the list gives XCB_NONE.
xcb_window_t rootOf(xcb_connection_t* connection, int screen)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --screen, xcb_screen_next(&it)) {
        if (screen == 0)
            return it.data->root;
    }
    return XCB_NONE;
}

} // namespace

X11Compositing::X11Compositing(const QByteArray& display)
{
    int screen = 0;
    _connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (xcb_connection_has_error(_connection)) {
        qCWarning(lcPlatform, "no X server to ask whether the desktop composites");
        return;
    }
    // The selection is named per screen, so screen 0 gives "_NET_WM_CM_S0".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(_connection, 0, name.size(), name.constData());
    // XFIXES expects a client to negotiate the version before it uses other requests.
    const xcb_xfixes_query_version_cookie_t versionCookie
        = xcb_xfixes_query_version(_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION);
    const auto atom = reply(xcb_intern_atom_reply(_connection, atomCookie, nullptr));
    const auto version = reply(xcb_xfixes_query_version_reply(_connection, versionCookie, nullptr));
    const xcb_window_t root = rootOf(_connection, screen);
    if (!atom || root == XCB_NONE)
        return;
    _selection = atom->atom;

    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(_connection, &xcb_xfixes_id);
    if (fixes && fixes->present && version) {
        // A manager that ends without releasing the selection is heard too.
        xcb_xfixes_select_selection_input(_connection, root, _selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // Extension event numbers are assigned by the server, so the type is the extension's base
        // plus the event's offset.
        _selectionNotify = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    } else {
        qCWarning(lcPlatform, "the X server lacks XFIXES: a compositor started later goes unseen");
    }
    // Asked after the events were chosen, so no change falls between the two.
    _active = ownerIsSet();
    if (_selectionNotify == 0)
        return;
    _notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(_connection), QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &X11Compositing::readEvents);
    // Events that arrived with the replies wait in the connection's queue, not on its socket.
    readEvents();
}

X11Compositing::~X11Compositing()
{
    // The notifier goes first because it watches the descriptor that the disconnect closes. A
    // failed connect also returns an object that must be disconnected.
    _notifier.reset();
    if (_connection)
        xcb_disconnect(_connection);
}

// Waits for a round trip to the server; a failed reply counts as no owner.
bool X11Compositing::ownerIsSet() const
{
    const auto owner
        = reply(xcb_get_selection_owner_reply(_connection, xcb_get_selection_owner(_connection, _selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

// Drains the queue, then asks for the owner once however many changes came. Waiting for that
// answer can itself queue new events, so the loop polls again and ends only when the queue is
// empty and no change is pending.
void X11Compositing::readEvents()
{
    bool ownerChanged = false;
    for (;;) {
        const auto event = reply(xcb_poll_for_event(_connection));
        if (event) {
            // The top bit marks an event sent by another client. If the awaited type were 87, a
            // sent one would arrive as 215, and 215 & 0x7f is 87 again.
            ownerChanged |= (event->response_type & 0x7f) == _selectionNotify;
            continue;
        }
        if (!ownerChanged)
            break;
        // The event may be older than the last answer: the server's present owner decides.
        ownerChanged = false;
        setActive(ownerIsSet());
    }
    if (xcb_connection_has_error(_connection)) {
        qCWarning(lcPlatform, "lost the X server while watching the compositor");
        // A dead socket stays readable, so an enabled notifier would fire without end.
        _notifier->setEnabled(false);
    }
}

void X11Compositing::setActive(bool active)
{
    if (active == _active)
        return;
    _active = active;
    emit activeChanged();
}

} // namespace veyra
