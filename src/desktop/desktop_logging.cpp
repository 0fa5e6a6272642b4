/*
 * Defines the logging category that the desktop sources write to.
 */
#include "desktop/desktop_logging.h"

Q_LOGGING_CATEGORY(lcDesktop, "veyra.desktop")
