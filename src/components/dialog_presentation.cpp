#include "components/dialog_presentation.h"

#include "components/breakpoints.h"

namespace veyra {

namespace {

constexpr qreal dialogMaxWidth = 520;
constexpr qreal sheetDialogMaxWidth = 640;
constexpr qreal sheetDialogMaxHeightShare = 0.86;

} // namespace

DialogPresentation Dialogs::dialog(QSizeF window)
{
    const bool compact = Breakpoints::of(window.width()) == BreakpointSize::compact;
    return DialogPresentation{.maxWidth = compact ? DialogPresentation::unlimited : dialogMaxWidth, .scaleFrom = 0.92};
}

DialogPresentation Dialogs::sheet(QSizeF window, bool scrollControlled, bool enableDrag)
{
    if (Breakpoints::of(window.width()) == BreakpointSize::expanded)
        return DialogPresentation{.maxWidth = sheetDialogMaxWidth,
                                  .maxHeight = window.height() * sheetDialogMaxHeightShare,
                                  .scaleFrom = 0.94};
    return DialogPresentation{.bottomSheet = true, .dragEnabled = enableDrag, .scrollControlled = scrollControlled,
                              .exitMs = 200};
}

bool Dialogs::isConsent(const QVariant& result)
{
    return result.typeId() == QMetaType::Bool && result.toBool();
}

} // namespace veyra
