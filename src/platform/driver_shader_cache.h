#pragma once

#include <QString>

namespace veyra {

// The graphics driver (Mesa) keeps compiled shaders in files that it maps into memory. When the
// disk has no room for such a file to grow, the first write into the mapping ends the process with
// SIGBUS, in the render thread, whatever the program does about it. Its default place, the cache
// folder, lies on the person's home disk, which a download may fill at any moment of a run. So for
// each run the cache goes to the runtime folder instead: a file system in memory for this user's
// session, which holds sockets and locks rather than anybody's files, and the cache is capped far
// below the room found there at start. Without such a folder, or with little room in it, the cache
// is off for the run: shaders are compiled anew, which costs a little time and never the program.
//
// The runtime folder is emptied at every login, and compiling the first window's shaders is the
// largest part of a start on a software rasteriser. So the cache's entries are also kept in the
// cache folder between sessions, written there with plain file writes, which a full disk refuses
// and never faults: a fresh runtime folder starts from them.
class DriverShaderCache {
public:
    enum class Placement {
        asSetUp,       // the person's own cache folder, or their choice to have none
        runtimeFolder, // in the runtime folder, at most `maxMegabytes`
        off,
    };

    // What this program's shaders take, many times over.
    static constexpr qint64 maxMegabytes = 32;
    // Room the runtime folder must have at start: the cap, and three times as much for the rest
    // of the session.
    static constexpr qint64 minimumFreeBytes = 4 * maxMegabytes * 1024 * 1024;

    // Before the first window, whose graphics context reads the driver's settings: places the
    // driver's disk cache for this run, and brings the kept entries into a runtime folder that
    // has none yet. A cache that the person set up themselves (MESA_SHADER_CACHE_DIR or
    // MESA_SHADER_CACHE_DISABLE) is left as it is.
    static Placement placeForThisRun(qint64 minimumFree = minimumFreeBytes);

    // At the end of a run placed in the runtime folder: keeps the entries that the kept copy
    // lacks. A kept copy that would pass `maxBytes` is dropped instead.
    static void keepForLaterRuns(qint64 maxBytes = maxMegabytes * 1024 * 1024);

    // The folder the driver keeps its cache in, by the environment it reads.
    [[nodiscard]] static QString folder();
    // Where the entries are kept between sessions.
    [[nodiscard]] static QString keptFolder();
};

} // namespace veyra
