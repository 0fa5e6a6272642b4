#pragma once

#include <QLoggingCategory>

// Diagnostics of the operating system's facilities ("veyra.platform").
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
