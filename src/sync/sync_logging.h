#pragma once

#include <QLoggingCategory>

// Diagnostics of the sync engine: requests, snapshots, the partner's records, stored sync state ("veyra.sync").
Q_DECLARE_LOGGING_CATEGORY(lcSync)
