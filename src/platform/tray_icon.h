#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace veyra {

// One entry of the tray's context menu; a separator has no key.
struct TrayMenuEntry {
    QString key;
    QString label;

    [[nodiscard]] bool isSeparator() const { return key.isEmpty(); }
    friend bool operator==(const TrayMenuEntry&, const TrayMenuEntry&) = default;
};

// The icon in the desktop's notification area with its tooltip and context menu.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Whether the desktop shows tray icons at all; without one nothing may hide into it.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // Shows the icon from the file; false when the file gives no icon.
    virtual bool setIcon(const QString& path) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setMenu(const QList<TrayMenuEntry>& entries) = 0;
    virtual void popUpMenu() = 0;
    virtual void remove() = 0;

signals:
    void leftPressed();
    void rightPressed();
    // The key of the chosen menu entry.
    void menuEntryChosen(const QString& key);
};

// The tray of Qt Widgets; needs a QApplication.
class SystemTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;

    [[nodiscard]] bool isAvailable() const override;
    bool setIcon(const QString& path) override;
    void setToolTip(const QString& text) override;
    void setMenu(const QList<TrayMenuEntry>& entries) override;
    void popUpMenu() override;
    void remove() override;

private:
    std::unique_ptr<QMenu> _menu;
    std::unique_ptr<QSystemTrayIcon> _icon;
};

} // namespace veyra
