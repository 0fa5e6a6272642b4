/*
 * Defines the logging category that message filters select as "veyra.platform".
 */
#include "platform/platform_logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "veyra.platform")
