/*
 * Defines the logging category that the application's start-up code writes to.
 */
#include "app/app_logging.h"

Q_LOGGING_CATEGORY(lcApp, "veyra.app")
