/*
 * Declares the logging category under which the runner's sources report warnings.
 */
#pragma once

#include <QLoggingCategory>

namespace veyra {

Q_DECLARE_LOGGING_CATEGORY(lcRunner)

} // namespace veyra
