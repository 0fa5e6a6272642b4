#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace veyra::devices {

// The name a device goes by: its own name when it has one, else the start of its id.
[[nodiscard]] QString label(const QVariantMap& entry);
// "刚刚", "5 分钟前", "3 小时前", "2 天前" for a last activity in ms; "时间未知" without one.
[[nodiscard]] QString ago(const QVariant& updatedAt, qint64 nowMs);

} // namespace veyra::devices
