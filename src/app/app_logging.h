#pragma once

#include <QLoggingCategory>

// Diagnostics of the application's start-up and quit ("veyra.app").
Q_DECLARE_LOGGING_CATEGORY(lcApp)
