#include "data/colors.h"

namespace veyra {

namespace {

bool isHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

} // namespace

QColor colorFromHex(const QString& text)
{
    QString digits = text;
    digits.remove(u'#');
    digits = digits.trimmed();
    if (digits.size() != 6 && digits.size() != 8)
        return QColor::fromRgba(fallbackColor);
    // Only hexadecimal digits: the number parser would also take a sign or "0x".
    for (QChar c : digits) {
        if (!isHexDigit(c))
            return QColor::fromRgba(fallbackColor);
    }
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgba(digits.size() == 6 ? (0xFF000000u | value) : value);
}

} // namespace veyra
