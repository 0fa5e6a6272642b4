#pragma once

#include "data/app_data.h"

#include <QList>

namespace veyra::test {

// A journal holding the entries, each under its own journal key, in the order given.
inline Journal journalOf(const QList<JournalEntry>& entries)
{
    Journal journal;
    for (const JournalEntry& e : entries)
        journal.insert(journalKeyOf(e), e);
    return journal;
}

} // namespace veyra::test
