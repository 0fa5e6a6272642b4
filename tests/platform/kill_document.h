#pragma once

#include <QString>

#include <optional>

namespace veyra::test {

// A large text that tells whether it was stored whole: a generation number at both ends and a
// body of one character that depends on it.
inline constexpr qsizetype killDocumentBody = 2 * 1024 * 1024;

inline QString killDocument(qint64 generation)
{
    const QString mark = QString::number(generation);
    return mark + u'|' + QString(killDocumentBody, QChar(char16_t(u'a' + generation % 26))) + u'|' + mark;
}

// The generation of a whole document; nothing when it is torn or not one of these documents.
inline std::optional<qint64> killDocumentGeneration(const QString& text)
{
    const qsizetype first = text.indexOf(u'|');
    bool ok = false;
    const qint64 generation = first > 0 ? text.left(first).toLongLong(&ok) : 0;
    if (!ok || text != killDocument(generation))
        return std::nullopt;
    return generation;
}

} // namespace veyra::test
