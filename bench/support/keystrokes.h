#pragma once

#include <QStringList>

namespace veyra::bench {

// The queries of a person typing `word` into a search field and clearing it again, one per
// keystroke.
inline QStringList keystrokesOf(const QString& word)
{
    QStringList queries;
    for (qsizetype n = 1; n <= word.size(); ++n)
        queries.append(word.left(n));
    for (qsizetype n = word.size() - 1; n >= 0; --n)
        queries.append(word.left(n));
    return queries;
}

} // namespace veyra::bench
