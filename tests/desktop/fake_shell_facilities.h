#pragma once

#include "platform/tray_icon.h"
#include "platform/window_effects.h"

#include <QStringList>

#include <utility>

namespace veyra::test {

// The tray and the window effects of the desktop shell, recorded.
class FakeTrayIcon final : public TrayIcon {
public:
    bool available = false;
    bool iconLoads = true;
    QString iconPath;
    QString toolTip;
    QList<TrayMenuEntry> menu;
    QStringList* events = nullptr; // shared log of what happened, in order

    bool isAvailable() const override { return available; }
    bool setIcon(const QString& path) override
    {
        iconPath = path;
        return iconLoads;
    }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenu(const QList<TrayMenuEntry>& entries) override { menu = entries; }
    void popUpMenu() override { log(QStringLiteral("menu")); }
    void remove() override { log(QStringLiteral("tray removed")); }

    void log(const QString& event)
    {
        if (events)
            events->append(event);
    }
};

// Offers the listed effects while available; records each attempt with its tint.
class FakeWindowEffects final : public WindowEffects {
public:
    QList<WindowEffect> offered;
    QList<std::pair<WindowEffect, QRgb>> attempts;
    int disabled = 0;
    bool available = true;

    void setAvailable(bool value)
    {
        available = value;
        emit availabilityChanged();
    }

    bool isAvailable() const override { return available; }
    bool initialize() override { return true; }
    bool setEffect(WindowEffect effect, QRgb tint) override
    {
        attempts.append({effect, tint});
        return available && offered.contains(effect);
    }
    void disable() override { ++disabled; }
};

} // namespace veyra::test
