#pragma once

#include <QString>

namespace veyra {

// The graphics driver (Mesa) keeps compiled shaders in files under the cache folder that it maps
// into memory. When the disk has no room for such a file to grow, the first write into the mapping
// ends the process with SIGBUS, in the render thread, whatever the program does about it. So with
// little room left on the cache's disk the driver's disk cache is turned off for this run: shaders
// are compiled anew, which costs a little time at start and never the program.
class DriverShaderCache {
public:
    // Room the driver's cache may need during a session, with some to spare.
    static constexpr qint64 minimumFreeBytes = 256LL * 1024 * 1024;

    // Before the first window: turns the driver's disk cache off when its disk has less room
    // than `minimumFree`. A cache that the person set up themselves (MESA_SHADER_CACHE_DIR or
    // MESA_SHADER_CACHE_DISABLE) is left as it is. True when the cache is off for this run.
    static bool turnOffWhereSpaceIsShort(qint64 minimumFree = minimumFreeBytes);

    // The folder the driver keeps its cache in, by the environment it reads.
    [[nodiscard]] static QString folder();
};

} // namespace veyra
