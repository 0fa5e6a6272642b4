/*
 * Merges the user's journal with an optional partner journal into one list of rows, newest first,
 * and derives the texts shown for them: month, title, subtitle and reader pages. The functions
 * keep no state of their own. A search answers with positions into the list it was given, so the
 * caller must look them up in that same list. The reader pages are built from rows the caller has
 * already narrowed to one date.
 */
#include "journal/journal_history.h"

#include "util/dates.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype monthKeyLength = 7; // "2026-09"

void appendJournal(QList<HistoryEntry>& rows, const Journal& journal, bool partner)
{
    for (const auto& [key, entry] : journal) {
        // Guarantees historyMonthOf seven characters to cut; the form of the date is not checked
        // here.
        if (entry.date.size() >= monthKeyLength)
            rows.append({entry, partner});
    }
}

} // namespace

QList<HistoryEntry> historyEntries(const Journal& own, const Journal* partner)
{
    QList<HistoryEntry> rows;
    // An upper bound, since appendJournal may skip entries.
    rows.reserve(own.size() + (partner ? partner->size() : 0));
    appendJournal(rows, own, false);
    if (partner)
        appendJournal(rows, *partner, true);
    // Stable, so that one date keeps the user's entries first and the journal's order among them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) { return a.entry.date > b.entry.date; });
    return rows;
}

bool historyEntryMatches(const JournalEntry& entry, QStringView query)
{
    return entry.date.contains(query, Qt::CaseInsensitive) || entry.title.contains(query, Qt::CaseInsensitive)
           || entry.text.contains(query, Qt::CaseInsensitive);
}

QList<qsizetype> matchingHistoryRows(const QList<HistoryEntry>& entries, const QString& query)
{
    // Trimmed once for all rows, because historyEntryMatches takes the query as given.
    const QString needle = query.trimmed();
    QList<qsizetype> rows;
    rows.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (needle.isEmpty() || historyEntryMatches(entries[i].entry, needle))
            rows.append(i);
    }
    return rows;
}

QString historyMonthOf(const QString& dateKey) { return dateKey.left(monthKeyLength); }

QString historyMonthHeading(const QString& month)
{
    // "2026-09" splits into "2026" and "09", and toInt drops the leading zero to give 2026年9月.
    // Text without exactly one hyphen comes back unchanged.
    const QStringList parts = month.split(u'-');
    if (parts.size() != 2)
        return month;
    return u"%1年%2月"_s.arg(parts[0], QString::number(parts[1].toInt()));
}

QString historyDayTitle(const QString& dateKey, QDate today)
{
    const QDate day = dateFromKey(dateKey);
    // An entry whose key is no valid date keeps its row, titled with the raw key.
    if (!day.isValid())
        return dateKey;
    const QString plain = monthDay(day) + u' ' + weekdayCn(day);
    if (day == today)
        return u"今天 · "_s + plain;
    if (day == today.addDays(-1))
        return u"昨天 · "_s + plain;
    return plain;
}

QString historySubtitle(const JournalEntry& entry)
{
    const QString title = entry.title.trimmed();
    return title.isEmpty() ? entry.text.trimmed() : title;
}

QString historyEmptyText(const QString& query)
{
    const QString trimmed = query.trimmed();
    return trimmed.isEmpty() ? u"日记按月保存，点一下可回看"_s : u"没有匹配「%1」的日记"_s.arg(trimmed);
}

QList<ReaderPage> readerPages(const QList<HistoryEntry>& sameDate, const QString& partnerName)
{
    QList<ReaderPage> pages;
    pages.reserve(sameDate.size());
    for (qsizetype i = 0; i < sameDate.size(); ++i) {
        const HistoryEntry& item = sameDate[i];
        ReaderPage page{item, {}, {}, {}};
        // Numbered from 1 in the order given, so the second of three rows reads 第 2 篇.
        page.tabLabel = sameDate.size() == 1 ? u"日记"_s : u"第 %1 篇"_s.arg(i + 1);
        const QString owner = item.partner ? partnerName + u" 的日记"_s : u"我的日记"_s;
        page.ownerLine = owner + u" · "_s + item.entry.date;
        page.note
            = item.partner ? u"来自 %1 的分享 · 只读"_s.arg(partnerName) : u"我的日记 · 在上方编辑器中可继续编辑"_s;
        pages.append(page);
    }
    return pages;
}

} // namespace veyra
