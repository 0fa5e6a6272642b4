/*
 * Makes the display texts for one device entry: a name to show and the time since its last
 * activity.
 */
#include "profile/devices_texts.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra::devices {

QString label(const QVariantMap& entry)
{
    const QString name = entry.value(u"name"_s).toString().trimmed();
    if (!name.isEmpty())
        return name;
    const QString id = entry.value(u"device"_s).toString();
    if (id.isEmpty())
        return u"未知设备"_s;
    return id.left(8);
}

QString ago(const QVariant& updatedAt, qint64 nowMs)
{
    bool isNumber = false;
    const double value = updatedAt.typeId() == QMetaType::QString ? 0 : updatedAt.toDouble(&isNumber);
    const qint64 at = isNumber ? qint64(value) : 0;
    if (at < 1)
        return u"时间未知"_s;
    const qint64 elapsed = nowMs - at;
    // A time ahead of this clock gives a negative span and lands here too. Further down division
    // truncates: 150'000 ms gives 2 minutes.
    if (elapsed < 60'000)
        return u"刚刚"_s;
    if (elapsed < 3'600'000)
        return u"%1 分钟前"_s.arg(elapsed / 60'000);
    if (elapsed < 86'400'000)
        return u"%1 小时前"_s.arg(elapsed / 3'600'000);
    return u"%1 天前"_s.arg(elapsed / 86'400'000);
}

} // namespace veyra::devices
