#pragma once

#include <QLoggingCategory>

// Diagnostics of the document store: loading, saving, recovery copies ("veyra.store").
Q_DECLARE_LOGGING_CATEGORY(lcStore)
