#pragma once

namespace veyra {

// What the application sets up before its first view, and each QML test program with it: the
// Material style, the Chinese font with colour emoji behind it, Qt's own texts in Chinese, and the
// desktop's Enter key.
void useApplicationLook();

} // namespace veyra
