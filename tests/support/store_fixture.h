#pragma once

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/scoped_clock.h"
#include "support/scoped_today.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veyra::test {

// An AppStore over a real preferences file and documents folder in a temporary directory, with
// the clock pinned and the turns of the day driven over it (`days`). `reopen()` starts a second
// store on the same files, as a new process would.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() : clock(shanghaiTime(2024, 3, 5, 12)) { reopen(); }

    void reopen()
    {
        store.reset(); // finishes its saves
        prefs.reset();
        prefs = std::make_unique<PrefsStore>(root.filePath(QStringLiteral("prefs.sqlite")));
        store = std::make_unique<AppStore>(AttachmentFiles(root.filePath(QStringLiteral("docs"))));
        store->load(prefs.get());
    }

    [[nodiscard]] qint64 now() { return clock.clock().nowMs(); }

    QTemporaryDir root;
    ScopedClock clock;
    ScopedToday days{clock.clock()};
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<AppStore> store;
};

// A store without a preferences file over a temporary documents folder, under a clock that stands
// at `at` and whose turns of the day a test drives through `days`.
struct TurningDayStore {
    explicit TurningDayStore(const QDateTime& at) : clock(at) { store.load(nullptr); }

    ScopedClock clock;
    ScopedToday days{clock.clock()};
    QTemporaryDir folder;
    AppStore store{AttachmentFiles(folder.path())};
};

} // namespace veyra::test
