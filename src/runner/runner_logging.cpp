/*
 * Defines the runner's logging category in one place for its sources.
 */
#include "runner/runner_logging.h"

namespace veyra {

Q_LOGGING_CATEGORY(lcRunner, "veyra.runner")

} // namespace veyra
