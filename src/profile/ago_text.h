#pragma once

#include <QString>

namespace veyra {

// How long ago a time in ms since the epoch was, in whole units: "刚刚", "5 分钟前", "3 小时前",
// "2 天前"; `never` for a time below 1 (nothing happened yet).
[[nodiscard]] QString agoText(qint64 atMs, qint64 nowMs, const QString& never);

} // namespace veyra
