#include "data/tombstone_map.h"

#include <QStringList>

#include <algorithm>

namespace veyra {

namespace {

// Appends the text as a JSON string: quotes, backslashes and control characters escaped.
void appendJsonString(QByteArray& out, const QString& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\').append(c);
        } else if (byte < 0x20) {
            out.append("\\u00").append(hex[byte >> 4]).append(hex[byte & 0xf]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

} // namespace

QByteArray encodeTombstones(const TombstoneMap& tombs)
{
    QStringList keys = tombs.keys();
    std::sort(keys.begin(), keys.end());
    QByteArray out;
    out.reserve(keys.size() * 32 + 2);
    out.append('{');
    for (const QString& key : keys) {
        if (out.size() > 1)
            out.append(',');
        appendJsonString(out, key);
        out.append(':').append(QByteArray::number(tombs.value(key)));
    }
    out.append('}');
    return out;
}

} // namespace veyra
