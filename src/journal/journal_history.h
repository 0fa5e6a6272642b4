#pragma once

#include "data/app_data.h"

#include <QDate>
#include <QList>
#include <QString>

namespace veyra {

// One row of the journal's history: an entry and the journal it came from. Both journals use
// the same date keys, so the origin is kept beside the entry and never read from its key.
struct HistoryEntry {
    JournalEntry entry;
    bool partner = false;

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The user's entries in journal order, then the partner's shared ones (when given), sorted by
// date key, newest first. Entries whose date text is shorter than a year and month are left out.
[[nodiscard]] QList<HistoryEntry> historyEntries(const Journal& own, const Journal* partner);

// Whether the entry's title, text or date key holds the query, ignoring case (Han text has none).
// The query is used as given: the caller trims it.
[[nodiscard]] bool historyEntryMatches(const JournalEntry& entry, QStringView query);

// The positions of the entries that match the trimmed query; every position for a blank one.
[[nodiscard]] QList<qsizetype> matchingHistoryRows(const QList<HistoryEntry>& entries, const QString& query);

// The group a row belongs to: "2026-09" of "2026-09-14".
[[nodiscard]] QString historyMonthOf(const QString& dateKey);
// The group's heading: "2026年9月".
[[nodiscard]] QString historyMonthHeading(const QString& month);
// A row's title: "今天 · 9月14日 星期一", "昨天 · …", or "9月12日 星期六".
[[nodiscard]] QString historyDayTitle(const QString& dateKey, QDate today);
// A row's subtitle: the trimmed title, else the trimmed text; empty when both are blank.
[[nodiscard]] QString historySubtitle(const JournalEntry& entry);
// What the card says when nothing is listed.
[[nodiscard]] QString historyEmptyText(const QString& query);

// The reader's page of one entry.
struct ReaderPage {
    HistoryEntry item;
    QString tabLabel;  // "日记" alone, else "第 2 篇"
    QString ownerLine; // "我的日记 · 2026-09-14" or "阿青 的日记 · 2026-09-14"
    QString note;      // the centred note under the entry
};

// The reader over the rows of one date, in the order given, labelled by the journal each came from.
[[nodiscard]] QList<ReaderPage> readerPages(const QList<HistoryEntry>& sameDate, const QString& partnerName);

} // namespace veyra
