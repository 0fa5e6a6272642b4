/*
 * Cuts and counts UTF-16 text by code point, with both functions stepping through nextCharacter.
 */
#include "ai/ai_text.h"

namespace veyra {

namespace {

// Where the character that starts at `at` ends.
qsizetype nextCharacter(const QString& text, qsizetype at)
{
    // An unpaired half counts as one character; the size check keeps a high surrogate at the very
    // end from reading past the text.
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return at + 2;
    return at + 1;
}

} // namespace

QString leftCharacters(const QString& text, qsizetype count)
{
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken)
        end = nextCharacter(text, end);
    return text.left(end);
}

qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at = nextCharacter(text, at))
        ++count;
    return count;
}

} // namespace veyra
