/*
 * Defines the logging category for reminders that its header declares.
 */
#include "reminders/reminders_logging.h"

Q_LOGGING_CATEGORY(lcReminders, "veyra.reminders")
