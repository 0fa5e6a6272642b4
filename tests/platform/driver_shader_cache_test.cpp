// Where the driver's shader cache goes for a run, with the home disk full, and what it keeps
// between sessions. Runs through
// run_with_private_mounts.sh, which lets it make small file systems of its own (in memory, as a
// session's runtime folder is).
#include "platform/driver_shader_cache.h"

#include "support/scoped_environment.h"
#include "support/scratch_file_system.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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
        if (c.placement == runtimeFolder) {
            EXPECT_TRUE(DriverShaderCache::folder().startsWith(runtime.path()))
                << DriverShaderCache::folder().toStdString();
        }
        if (c.ownFolder) {
            EXPECT_EQ(DriverShaderCache::folder(), QString::fromUtf8(*c.ownFolder));
        }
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

namespace {

// Entries as the driver names them: the first two hex digits of the key make the folder.
const QString kFirstEntry = u"mesa_shader_cache/0e/b66a488b5a6a8670498782f3fea7856c81326f"_s;
const QString kSecondEntry = u"mesa_shader_cache/ad/0a2f6c43bb8251e4d4dfaf260ae4cafc2f18e5"_s;

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `root`, by its path there.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator found(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(QDir(root).relativeFilePath(found.next()));
    files.sort();
    return files;
}

// One run of the program in a session whose runtime folder is `runtime`: places the cache, lets
// `drive` act as the driver on it, and keeps what it left at the end.
void runInSession(const ScratchFileSystem& runtime, const std::function<void(const QString&)>& drive,
                  qint64 maxKeptBytes = DriverShaderCache::maxMegabytes * 1024 * 1024)
{
    ScopedEnvironment runtimeHome("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    DriverSettings settings{.folder{"MESA_SHADER_CACHE_DIR", std::nullopt},
                            .disabled{"MESA_SHADER_CACHE_DISABLE", std::nullopt}};
    ASSERT_EQ(DriverShaderCache::placeForThisRun(kMinimumFree), DriverShaderCache::Placement::runtimeFolder);
    drive(DriverShaderCache::folder());
    DriverShaderCache::keepForLaterRuns(maxKeptBytes);
}

} // namespace

// The runtime folder is emptied at every login; the next session's first run starts from the
// entries of the last, and only from the driver's finished entries.
TEST(DriverShaderCache, ASessionStartsFromTheEntriesTheLastOneKept)
{
    ScratchFileSystem lastSession(4 * 1024 * 1024);
    ScratchFileSystem nextSession(4 * 1024 * 1024);
    if (!lastSession.available() || !nextSession.available())
        GTEST_SKIP() << "no file system of its own: " << lastSession.whyNot().toStdString();
    QTemporaryDir cacheHome;
    ASSERT_TRUE(cacheHome.isValid());
    ScopedEnvironment cacheFolder("XDG_CACHE_HOME", cacheHome.path().toUtf8());

    runInSession(lastSession, [](const QString& cache) {
        writeFile(QDir(cache).filePath(kFirstEntry), "first");
        writeFile(QDir(cache).filePath(kSecondEntry), "second");
        // The driver's own index, and an entry it is still writing.
        writeFile(QDir(cache).filePath(u"mesa_shader_cache/index"_s), QByteArray(4096, '\0'));
        writeFile(QDir(cache).filePath(kFirstEntry.left(kFirstEntry.size() - 2) + u"ff.tmp"_s), "unfinished");
        ASSERT_TRUE(QFile::link(QDir(cache).filePath(kFirstEntry),
                                QDir(cache).filePath(u"mesa_shader_cache/0e/"_s + QString(38, u'a'))));
    });
    QStringList brought;
    runInSession(nextSession, [&brought](const QString& cache) { brought = filesBelow(cache); });

    EXPECT_EQ(brought, QStringList({kFirstEntry, kSecondEntry}));
    EXPECT_EQ(readFile(nextSession.filePath(u"veyra-shader-cache/"_s + kFirstEntry)), "first");
    EXPECT_EQ(readFile(nextSession.filePath(u"veyra-shader-cache/"_s + kSecondEntry)), "second");
}

TEST(DriverShaderCache, KeepsOnlyWholeEntriesAndDropsTheKeptCopyPastItsCap)
{
    struct Case {
        const char* name;
        qint64 cacheDiskBytes;
        qint64 maxKeptBytes;
        QStringList kept;
    };
    const QString oldEntry = u"mesa_shader_cache/3f/5c92978e8d33ecccd53d81112928b3af7d2949"_s;
    const qint64 entryBytes = 96 * 1024;
    const Case cases[] = {
        {"room for all", 4 * 1024 * 1024, 1024 * 1024, {oldEntry, kFirstEntry, kSecondEntry}},
        {"the cap passed", 4 * 1024 * 1024, 3 * entryBytes - 1, {}},
        // The disk fills in the middle of each new entry.
        {"a disk that fills", entryBytes + entryBytes / 2, 1024 * 1024, {oldEntry}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFileSystem cacheDisk(c.cacheDiskBytes);
        ScratchFileSystem runtime(4 * 1024 * 1024);
        if (!cacheDisk.available() || !runtime.available())
            GTEST_SKIP() << "no file system of its own: " << cacheDisk.whyNot().toStdString();
        ScopedEnvironment cacheFolder("XDG_CACHE_HOME", cacheDisk.path().toUtf8());
        const QString kept = DriverShaderCache::keptFolder();
        writeFile(QDir(kept).filePath(oldEntry), QByteArray(entryBytes, 'o'));

        runInSession(
            runtime,
            [&](const QString& cache) {
                writeFile(QDir(cache).filePath(kFirstEntry), QByteArray(entryBytes, '1'));
                writeFile(QDir(cache).filePath(kSecondEntry), QByteArray(entryBytes, '2'));
            },
            c.maxKeptBytes);

        QStringList expected = c.kept;
        expected.sort();
        EXPECT_EQ(filesBelow(kept), expected);
        for (const QString& entry : c.kept)
            EXPECT_EQ(QFileInfo(QDir(kept).filePath(entry)).size(), entryBytes) << entry.toStdString();
    }
}
