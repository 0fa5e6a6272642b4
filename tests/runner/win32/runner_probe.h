#pragma once

// The test program doubles as the runner with a fake engine, so that a test can start it twice:
//   win32_runner_tests --runner-probe <log file> [arguments...]
// runs the whole runner and appends each call it makes to the application as one line,
// "<method> <argument>|<argument>...", to the log file; --runner-probe-without-engine runs it with
// an engine that cannot start.
namespace veyra::runner::test {

// The exit code of the runner when the arguments ask for a probe; -1 otherwise.
int runProbeIfAsked(int argc, wchar_t** argv);

} // namespace veyra::runner::test
