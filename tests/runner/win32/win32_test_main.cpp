/*
 * Runs a probe and exits with its code when the arguments ask for one, otherwise runs the tests in
 * a single-threaded COM apartment.
 */
#include "runner_probe.h"

#include <gtest/gtest.h>

#include <objbase.h>

int wmain(int argc, wchar_t** argv)
{
    if (const int probeExit = veyra::runner::test::runProbeIfAsked(argc, argv); probeExit >= 0)
        return probeExit;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
