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

QPalette WidgetDialogLook::paletteOf(const QColor& window, const QColor& text, const QColor& field,
                                     const QColor& accent, const QColor& muted)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, field);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ToolTipBase, field);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, muted);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, window);
        palette.setColor(group, QPalette::Link, accent);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Disabled, role, muted);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}

void WidgetDialogLook::setPalette(const QPalette& palette)
{
    _palette = palette;
    _paletteSet = true;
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
    return QObject::eventFilter(watched, event);
}

void WidgetDialogLook::dress(QFileDialog& dialog) const
{
    if (_paletteSet)
        dialog.setPalette(_palette);
    if (dialog.property(sizedProperty).toBool())
        return;
    dialog.setProperty(sizedProperty, true);
    const QScreen* screen = dialog.screen();
    const QSize room = screen ? screen->availableSize() : roomySize;
    dialog.resize(dialog.size().expandedTo(roomySize).boundedTo(room));
    // The name takes what the size, type and date leave.
    for (QTreeView* details : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

} // namespace veyra
