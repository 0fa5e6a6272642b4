/*
 * Gives lcSync its single definition; the header only declares it.
 */
#include "sync/sync_logging.h"

Q_LOGGING_CATEGORY(lcSync, "veyra.sync")
