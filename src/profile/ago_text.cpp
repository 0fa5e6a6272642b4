/*
 * Picks the largest whole unit that fits and rounds down, so 7,500,000 ms reads as 2 hours.
 */
#include "profile/ago_text.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

QString agoText(qint64 atMs, qint64 nowMs, const QString& never)
{
    if (atMs < 1)
        return never;
    const qint64 elapsed = nowMs - atMs;
    // A time later than `nowMs` gives a negative difference and lands here too.
    if (elapsed < 60'000)
        return u"刚刚"_s;
    if (elapsed < 3'600'000)
        return QString::number(elapsed / 60'000) + u" 分钟前"_s;
    if (elapsed < 86'400'000)
        return QString::number(elapsed / 3'600'000) + u" 小时前"_s;
    return QString::number(elapsed / 86'400'000) + u" 天前"_s;
}

} // namespace veyra
