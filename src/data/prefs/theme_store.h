#pragma once

#include "platform/prefs_value.h"

#include <QFuture>
#include <QObject>

namespace veyra {

class PrefsStore;

// The dark-mode choice of this device. The theme changes only once the choice is durable, so a
// failed write leaves the stored choice, darkMode and what the listeners last saw in agreement.
class ThemeStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)

public:
    explicit ThemeStore(PrefsStore& store, QObject* parent = nullptr);

    // Reads the stored choice (absent gives light) without notifying. False when it cannot be
    // read: the store is not open or holds the choice with another type; darkMode stays false.
    bool load();

    [[nodiscard]] bool darkMode() const { return _darkMode; }

    // Writes the choice; once it is durable, applies it and notifies. The future ends after
    // that, carrying the write's error when it failed (the theme then stays as it was).
    QFuture<PrefsWriteResult> setDarkMode(bool dark);

signals:
    void changed();

private:
    PrefsStore& _store;
    bool _darkMode = false;
};

} // namespace veyra
