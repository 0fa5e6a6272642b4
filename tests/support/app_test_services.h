#pragma once

// The application's shared services over a preferences store in a temporary folder, loaded as
// start-up loads them; the QML tests attach one to each engine.
#include "theme/app_services.h"
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/memory_secret_store.h"
#include "support/sync_device.h"
#include "sync/sync_service.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"

#include <QTemporaryDir>

namespace veyra {

struct AppTestServices {
    QTemporaryDir folder;
    PrefsStore prefs{folder.filePath(QStringLiteral("prefs.sqlite3"))};
    AppStore store{AttachmentFiles(folder.path())};
    test::MemorySecretStore secrets;
    // Signed out and never started: the views read its state, nothing syncs.
    test::ExposedSyncService sync{store, prefs, secrets, folder.filePath(QStringLiteral("support"))};
    ThemeStore themeStore{prefs};
    UiPrefs uiPrefs{prefs};
    AppServices services{store, sync, themeStore, uiPrefs};

    AppTestServices()
    {
        store.load(&prefs);
        themeStore.load();
        uiPrefs.load();
    }
};

} // namespace veyra
