/*
 * Reads the dark-mode flag from the store and, on a change, updates the field only after the write
 * has succeeded.
 */
#include "data/prefs/theme_store.h"

#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"

namespace veyra {

ThemeStore::ThemeStore(PrefsStore& store, QObject* parent) : QObject(parent), _store(store) {}

bool ThemeStore::load()
{
    const PrefsRead<bool> stored = _store.flag(prefsKeys::darkMode);
    _darkMode = stored.valueOr(false);
    return _store.isReady() && !stored.isWrongType();
}

QFuture<PrefsWriteResult> ThemeStore::setDarkMode(bool dark)
{
    // Passing this as context runs the continuation in this object's thread, where the field is
    // changed.
    return _store.setFlag(prefsKeys::darkMode, dark).then(this, [this, dark](PrefsWriteResult written) {
        if (written.ok()) {
            _darkMode = dark;
            emit changed();
        }
        return written;
    });
}

} // namespace veyra
