#include "data/prefs/theme_store.h"

#include "platform/prefs_store.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString darkModeKey = u"lm2_dark_mode"_s;

} // namespace

ThemeStore::ThemeStore(PrefsStore& store, QObject* parent) : QObject(parent), _store(store) {}

bool ThemeStore::load()
{
    const PrefsRead<bool> stored = _store.flag(darkModeKey);
    _darkMode = stored.valueOr(false);
    return _store.isReady() && !stored.isWrongType();
}

QFuture<PrefsWriteResult> ThemeStore::setDarkMode(bool dark)
{
    return _store.setFlag(darkModeKey, dark).then(this, [this, dark](PrefsWriteResult written) {
        if (written.ok()) {
            _darkMode = dark;
            emit changed();
        }
        return written;
    });
}

} // namespace veyra
