// Where the driver's shader cache goes for a run, with the home disk full. Runs through
// run_with_private_mounts.sh, which lets it make small file systems of its own (in memory, as a
// session's runtime folder is).
#include "platform/driver_shader_cache.h"

#include "support/scoped_environment.h"
#include "support/scratch_file_system.h"

#include <QCoreApplication>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMinimumFree = 1024 * 1024;

// The driver's settings as the person's session left them, put back after each case.
struct DriverSettings {
    ScopedEnvironment folder;
    ScopedEnvironment disabled;
    ScopedEnvironment maxSize{"MESA_SHADER_CACHE_MAX_SIZE", std::nullopt};
};

} // namespace

TEST(DriverShaderCache, GoesToTheRuntimeFolderInMemoryAndIsOffWhereThatHasNoRoom)
{
    enum class Runtime { roomy, full, none };
    struct Case {
        const char* name;
        Runtime runtime;
        std::optional<QByteArray> ownFolder; // the person's own MESA_SHADER_CACHE_DIR
        std::optional<QByteArray> ownOff;    // the person's own MESA_SHADER_CACHE_DISABLE
        DriverShaderCache::Placement placement;
    };
    using enum DriverShaderCache::Placement;
    const Case cases[] = {
        {"a runtime folder with room", Runtime::roomy, std::nullopt, std::nullopt, runtimeFolder},
        {"a full runtime folder", Runtime::full, std::nullopt, std::nullopt, off},
        {"no runtime folder", Runtime::none, std::nullopt, std::nullopt, off},
        {"a cache folder the person chose", Runtime::roomy, "/var/tmp/own-cache", std::nullopt, asSetUp},
        {"a cache the person turned off", Runtime::roomy, std::nullopt, "1", asSetUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The home disk, where the cache would go by default, is full: it never holds the cache.
        ScratchFileSystem home(4 * 1024 * 1024);
        ScratchFileSystem runtime(4 * 1024 * 1024);
        if (!home.available() || !runtime.available())
            GTEST_SKIP() << "no file system of its own: " << home.whyNot().toStdString();
        home.fill();
        if (c.runtime == Runtime::full)
            runtime.fill();
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", home.path().toUtf8());
        ScopedEnvironment runtimeHome("XDG_RUNTIME_DIR", c.runtime == Runtime::none
                                                             ? std::nullopt
                                                             : std::optional<QByteArray>(runtime.path().toUtf8()));
        DriverSettings settings{.folder{"MESA_SHADER_CACHE_DIR", c.ownFolder},
                                .disabled{"MESA_SHADER_CACHE_DISABLE", c.ownOff}};

        EXPECT_EQ(DriverShaderCache::placeForThisRun(kMinimumFree), c.placement);
        EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), c.ownOff.value_or(c.placement == off ? "true" : ""));
        EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_MAX_SIZE"), c.placement == runtimeFolder ? "32M" : "");
        if (c.placement == runtimeFolder)
            EXPECT_TRUE(DriverShaderCache::folder().startsWith(runtime.path()))
                << DriverShaderCache::folder().toStdString();
        if (c.ownFolder)
            EXPECT_EQ(DriverShaderCache::folder(), QString::fromUtf8(*c.ownFolder));
    }
}

// A runtime folder on a disk (no session manager made it): a full disk there would fault the
// driver as the home disk does.
TEST(DriverShaderCache, IsOffWhenTheRuntimeFolderIsOnADisk)
{
    QTemporaryDir runtime(QCoreApplication::applicationDirPath() + u"/runtime-XXXXXX"_s);
    ASSERT_TRUE(runtime.isValid());
    if (QStorageInfo(runtime.path()).fileSystemType() == "tmpfs")
        GTEST_SKIP() << "the build folder is in memory itself";
    ScopedEnvironment runtimeHome("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    DriverSettings settings{.folder{"MESA_SHADER_CACHE_DIR", std::nullopt},
                            .disabled{"MESA_SHADER_CACHE_DISABLE", std::nullopt}};

    EXPECT_EQ(DriverShaderCache::placeForThisRun(kMinimumFree), DriverShaderCache::Placement::off);
    EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), "true");
}
