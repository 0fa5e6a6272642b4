#include "platform/tray_icon.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace veyra {

SystemTrayIcon::SystemTrayIcon() : _menu(std::make_unique<QMenu>()), _icon(std::make_unique<QSystemTrayIcon>())
{
    // Given to the platform, the menu goes where the person clicked: a tray host draws it from
    // the bus at the point only it knows, and an X tray pops it up at the click.
    _icon->setContextMenu(_menu.get());
    connect(_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit leftPressed();
        else if (reason == QSystemTrayIcon::Context)
            emit rightPressed();
    });
}

SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool SystemTrayIcon::setIcon(const QString& path)
{
    const QIcon icon(path);
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return false;
    _icon->setIcon(icon);
    _icon->show();
    return true;
}

void SystemTrayIcon::setToolTip(const QString& text) { _icon->setToolTip(text); }

void SystemTrayIcon::setMenu(const QList<TrayMenuEntry>& entries)
{
    _menu->clear();
    for (const TrayMenuEntry& entry : entries) {
        if (entry.isSeparator()) {
            _menu->addSeparator();
            continue;
        }
        const QString key = entry.key;
        _menu->addAction(entry.label, this, [this, key] { emit menuEntryChosen(key); });
    }
}

// Only for a host that asks for the menu instead of drawing it, at the pointer: Qt 6.4 does not
// pass on the point that such a host gives.
void SystemTrayIcon::popUpMenu()
{
    if (!_menu->isVisible())
        _menu->popup(QCursor::pos());
}

void SystemTrayIcon::remove() { _icon->hide(); }

} // namespace veyra
