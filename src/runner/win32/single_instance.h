#pragma once

#include <string>
#include <vector>

namespace veyra::runner {

// Takes the process-wide name "Tessary_SingleInstance_Mutex", held until the process ends; false
// when another instance holds it.
[[nodiscard]] bool ClaimSingleInstance();

// A second start: brings the running instance's window forward, shown even when it hides in the
// tray, and hands it the arguments. False when no such window answers.
bool SurfaceRunningInstance(const std::vector<std::string>& arguments);

} // namespace veyra::runner
