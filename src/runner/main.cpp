// The `veyra` program: loads the application library from the data folder next to it and runs
// its entry point with the command line.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

using AppMain = int (*)(int, char**, std::int64_t);

std::int64_t steadyNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The folder of this program, read from the kernel so that links and relative starts agree.
std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return ".";
    path.resize(std::size_t(length));
    return path.substr(0, path.rfind('/'));
}

} // namespace

int main(int argc, char** argv)
{
    const std::int64_t startedAtNs = steadyNowNs();
    const std::string library = programFolder() + "/data/libapp.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "veyra: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    const auto appMain = reinterpret_cast<AppMain>(dlsym(handle, "veyra_app_main"));
    if (!appMain) {
        std::fprintf(stderr, "veyra: %s has no entry point: %s\n", library.c_str(), dlerror());
        return 1;
    }
    // The library stays loaded until the process ends: Qt's exit handlers run from it.
    return appMain(argc, argv, startedAtNs);
}
