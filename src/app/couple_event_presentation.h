#pragma once

#include <QString>

namespace veyra {

// How a partner event reaches the user.
enum class CoupleEventPresentation {
    toast,  // the top toast, whatever the window's state
    banner, // the in-app banner, tapping it opens the message board
    nothing,
    systemNotification, // once per event
};

// Where the application stands when an event arrives.
struct CoupleEventContext {
    bool foreground = false;
    bool hiddenToTray = false;
    bool boardVisible = false;
};

// A device confirmation code is always a toast; in the foreground a message or comment shows the
// banner unless the message board is visible and anything else shows nothing; in the background
// or hidden to the tray every event becomes a system notification.
[[nodiscard]] CoupleEventPresentation presentationOf(const QString& title, bool isMessage,
                                                     const CoupleEventContext& context);

// The event title of a device confirmation code, and the toast that shows the code.
[[nodiscard]] QString deviceCodeTitle();
[[nodiscard]] QString deviceCodeToast(const QString& code);

} // namespace veyra
