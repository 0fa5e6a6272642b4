#pragma once

namespace veyra {

// The application's names and version on this desktop: "Veyra", version "5.16.28+136", the
// organisation's domain, and the .desktop file that launchers and the taskbar progress go by.
// Run once, right after the application object is made and before any folder is looked up.
void applyApplicationIdentity();

// The .desktop file's name without its extension.
inline constexpr const char* kDesktopFileName = "com.orvik.veyra";

} // namespace veyra
