#pragma once

#include <QLoggingCategory>

// Diagnostics of reminders: the queue and what became of each due reminder ("veyra.reminders").
Q_DECLARE_LOGGING_CATEGORY(lcReminders)
