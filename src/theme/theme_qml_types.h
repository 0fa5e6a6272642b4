#pragma once

// The services of the lower layers as the QML module `Veyra.Theme` describes them: the view tree
// reaches them through the Services singleton's properties and never creates one.

#include "ai/ai_quick_entry.h"
#include "data/app_store.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"
#include "sync/sync_service.h"

#include <QtQml/qqml.h>

namespace veyra::qml {

struct AppStoreType {
    Q_GADGET
    QML_FOREIGN(veyra::AppStore)
    QML_ANONYMOUS
};

struct SyncServiceType {
    Q_GADGET
    QML_FOREIGN(veyra::SyncService)
    QML_ANONYMOUS
};

struct ThemeStoreType {
    Q_GADGET
    QML_FOREIGN(veyra::ThemeStore)
    QML_ANONYMOUS
};

struct UiPrefsType {
    Q_GADGET
    QML_FOREIGN(veyra::UiPrefs)
    QML_ANONYMOUS
};

struct AiQuickEntryType {
    Q_GADGET
    QML_FOREIGN(veyra::AiQuickEntry)
    QML_ANONYMOUS
};

} // namespace veyra::qml
