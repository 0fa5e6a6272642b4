/*
 * Turns a window size into the limits and motion of a popup, which widthFor() later applies to the
 * width its content reports. The window's width alone picks the form, while its height only sets
 * the cap of a centred sheet.
 */
#include "components/dialog_presentation.h"

#include "components/breakpoints.h"

#include <algorithm>

namespace veyra {

namespace {

constexpr qreal dialogMinWidth = 280;
constexpr qreal dialogMaxWidth = 520;
// A content that reports no width of its own (a Flickable) still gets a readable sheet.
constexpr qreal sheetDialogMinWidth = 360;
constexpr qreal sheetDialogMaxWidth = 640;
constexpr qreal sheetDialogMaxHeightShare = 0.86;

} // namespace

DialogPresentation Dialogs::dialog(QSizeF window)
{
    const bool compact = Breakpoints::of(window.width()) == BreakpointSize::compact;
    return DialogPresentation{.minWidth = dialogMinWidth,
                              .maxWidth = compact ? DialogPresentation::unlimited : dialogMaxWidth,
                              .scaleFrom = 0.92};
}

DialogPresentation Dialogs::sheet(QSizeF window, bool scrollControlled, bool enableDrag)
{
    if (Breakpoints::of(window.width()) == BreakpointSize::expanded)
        return DialogPresentation{.minWidth = sheetDialogMinWidth,
                                  .maxWidth = sheetDialogMaxWidth,
                                  .maxHeight = window.height() * sheetDialogMaxHeightShare,
                                  .scaleFrom = 0.94};
    // The drag and scroll flags are passed on only here; the centred form above leaves both false.
    return DialogPresentation{
        .bottomSheet = true, .dragEnabled = enableDrag, .scrollControlled = scrollControlled, .exitMs = 200};
}

qreal DialogPresentation::widthFor(qreal contentWidth, qreal windowWidth) const
{
    const qreal wanted = std::min(std::max(contentWidth, minWidth), maxWidth);
    // The window wins even over minWidth: with a minimum of 280, content of 200 gets 280, but only
    // 250 in a window 250 wide.
    return std::max<qreal>(0, std::min(wanted, windowWidth));
}

// The type is checked first because toBool() alone would also accept a non-zero number.
bool Dialogs::isConsent(const QVariant& result) { return result.typeId() == QMetaType::Bool && result.toBool(); }

} // namespace veyra
