#pragma once

#include <cstdint>

// The entry point of the application library, resolved by the runner. `startedAtNs` is the
// runner's start on the steady clock (CLOCK_MONOTONIC, nanoseconds), from which the first drawn
// frame is timed. Returns the process exit code.
extern "C" __attribute__((visibility("default"))) int veyra_app_main(int argc, char** argv, std::int64_t startedAtNs);
