/*
 * Walks UTF-16 units, joins surrogate pairs into code points and writes each as one to four UTF-8
 * bytes.
 */
#include "utf8.h"

namespace veyra::runner {

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The lead byte's high bits tell the length, and each following byte carries six bits: U+20AC
// becomes E2 82 AC.
void appendCodePoint(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    text = text.substr(0, kMaxConvertedUnits);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A low surrogate met here has no high one before it, since a valid pair is consumed whole
        // below.
        if (isLowSurrogate(unit))
            return {};
        if (!isHighSurrogate(unit)) {
            appendCodePoint(out, unit);
            continue;
        }
        if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
            return {};
        const char16_t low = text[++i];
        // Each half carries ten bits, counted from 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        appendCodePoint(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
    }
    return out;
}

} // namespace veyra::runner
