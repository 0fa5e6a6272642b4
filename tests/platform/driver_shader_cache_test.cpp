// The driver's shader cache on a disk with room and on a full one. Runs through
// run_with_private_mounts.sh, which lets it make a small file system of its own.
#include "platform/driver_shader_cache.h"

#include "support/scoped_environment.h"
#include "support/scratch_file_system.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

TEST(DriverShaderCache, IsTurnedOffOnlyWhereItsDiskHasNoRoom)
{
    struct Case {
        const char* name;
        bool full;
        std::optional<QByteArray> ownFolder; // the person's own MESA_SHADER_CACHE_DIR
        bool turnedOff;
    };
    const Case cases[] = {
        {"a disk with room", false, std::nullopt, false},
        {"a full disk", true, std::nullopt, true},
        {"a full disk, with a cache folder the person chose", true, "/var/tmp/own-cache", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFileSystem disk(4 * 1024 * 1024);
        if (!disk.available())
            GTEST_SKIP() << "no file system of its own: " << disk.whyNot().toStdString();
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", disk.path().toUtf8());
        ScopedEnvironment folder("MESA_SHADER_CACHE_DIR", c.ownFolder);
        ScopedEnvironment disabled("MESA_SHADER_CACHE_DISABLE", std::nullopt);
        if (c.full)
            disk.fill();

        EXPECT_EQ(DriverShaderCache::turnOffWhereSpaceIsShort(1024 * 1024), c.turnedOff);
        EXPECT_EQ(qEnvironmentVariable("MESA_SHADER_CACHE_DISABLE") == u"true"_s, c.turnedOff);
        if (!c.ownFolder)
            EXPECT_TRUE(DriverShaderCache::folder().startsWith(disk.path()));
    }
}
