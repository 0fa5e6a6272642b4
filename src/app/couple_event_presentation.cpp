/*
 * Chooses how a partner event reaches the user from its title, its kind and the window's state,
 * and builds the texts for a device code.
 */
#include "app/couple_event_presentation.h"

namespace veyra {

QString deviceCodeTitle() { return QStringLiteral("设备确认码"); }

QString deviceCodeToast(const QString& code)
{
    return QStringLiteral("设备确认码 ") + code + QStringLiteral("（1 分钟内有效）");
}

CoupleEventPresentation presentationOf(const QString& title, bool isMessage, const CoupleEventContext& context)
{
    // Tested before the window's state, so a code is a toast even while hidden.
    if (title == deviceCodeTitle())
        return CoupleEventPresentation::toast;
    if (context.foreground && !context.hiddenToTray) {
        return isMessage && !context.boardVisible ? CoupleEventPresentation::banner : CoupleEventPresentation::nothing;
    }
    return CoupleEventPresentation::systemNotification;
}

} // namespace veyra
