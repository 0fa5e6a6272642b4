#pragma once

#include <QObject>
#include <QDBusMessage>
#include <QVariant>

#include <optional>

namespace veyra {

// The desktop's light or dark preference from the settings portal
// (org.freedesktop.appearance color-scheme), read at start and followed while the application
// runs; `changed` tells when it arrives or changes. Where no portal answers, or the desktop states
// no preference, there is no value.
class ColorSchemePortal : public QObject {
    Q_OBJECT

public:
    explicit ColorSchemePortal(QObject* parent = nullptr);

    [[nodiscard]] std::optional<bool> prefersDark() const { return _prefersDark; }

signals:
    void changed();

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void apply(const QVariant& value);

    std::optional<bool> _prefersDark;
};

} // namespace veyra
