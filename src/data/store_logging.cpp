/*
 * Defines the logging category shared by the document store's sources.
 */
#include "data/store_logging.h"

Q_LOGGING_CATEGORY(lcStore, "veyra.store")
