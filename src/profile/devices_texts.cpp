#include "profile/devices_texts.h"

#include "profile/ago_text.h"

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
    return agoText(isNumber ? qint64(value) : 0, nowMs, u"时间未知"_s);
}

} // namespace veyra::devices
