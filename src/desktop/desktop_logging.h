#pragma once

#include <QLoggingCategory>

// Diagnostics of the desktop shell: tray, auto start, opening files ("veyra.desktop").
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
