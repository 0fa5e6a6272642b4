/*
 * Gives Qt's widget file dialogs the theme's palette and a usable first size. An event filter
 * catches each dialog as it is shown and dresses it, while a palette change reaches the visible
 * ones directly. A property stored on the dialog itself remembers that it was sized, so the filter
 * keeps no list of dialogs.
 */
#include "platform/widget_dialog_look.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace veyra {

namespace {

// Marks a dialog that already opened once: later shows keep the size the person gave it.
constexpr char sizedProperty[] = "veyraSized";

} // namespace

WidgetDialogLook::WidgetDialogLook(QObject* parent) : QObject(parent) {}

// Each row names a role, its normal colour and its disabled colour. Base, for instance, is the
// field colour while enabled and falls back to the window colour when disabled.
QPalette WidgetDialogLook::paletteOf(const QColor& window, const QColor& text, const QColor& field,
                                     const QColor& accent, const QColor& muted)
{
    const struct {
        QPalette::ColorRole role;
        QColor color;
        QColor disabled;
    } roles[] = {
        {QPalette::Window, window, window},   {QPalette::Button, window, window},
        {QPalette::Base, field, window},      {QPalette::AlternateBase, window, window},
        {QPalette::WindowText, text, muted},  {QPalette::ButtonText, text, muted},
        {QPalette::Text, text, muted},        {QPalette::ToolTipBase, field, field},
        {QPalette::ToolTipText, text, text},  {QPalette::PlaceholderText, muted, muted},
        {QPalette::Highlight, accent, muted}, {QPalette::HighlightedText, window, window},
        {QPalette::Link, accent, muted},
    };
    QPalette palette;
    for (const auto& [role, color, disabled] : roles) {
        // Active and inactive share a colour, so a dialog does not change its look when it loses
        // focus.
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

void WidgetDialogLook::setPalette(const QPalette& palette)
{
    _palette = palette;
    _paletteSet = true;
    // Hidden dialogs are passed over because they take the stored palette on their next show.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            dialog->setPalette(_palette);
    }
}

bool WidgetDialogLook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QFileDialog*>(watched))
            dress(*dialog);
    }
    // The base filter returns false, so the dialog still handles its own show event.
    return QObject::eventFilter(watched, event);
}

void WidgetDialogLook::dress(QFileDialog& dialog) const
{
    // Until a theme palette arrives, the dialog keeps its own colours rather than a
    // default-constructed palette.
    if (_paletteSet)
        dialog.setPalette(_palette);
    if (dialog.property(sizedProperty).toBool())
        return;
    dialog.setProperty(sizedProperty, true);
    const QScreen* screen = dialog.screen();
    const QSize room = screen ? screen->availableSize() : roomySize;
    // Growing comes before the screen limit, so the limit wins. A 640×480 dialog becomes 900×560
    // on a large screen, but 800×560 where only 800×600 is available.
    dialog.resize(dialog.size().expandedTo(roomySize).boundedTo(room));
    // The name takes what the size, type and date leave.
    for (QTreeView* details : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = details->header();
        // Otherwise the last column would also take spare width, competing with the stretched
        // column 0.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

} // namespace veyra
