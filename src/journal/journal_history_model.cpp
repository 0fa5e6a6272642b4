/*
 * Feeds the history list from two sources, the store's journal and the paired partner's data. A
 * change in either rebuilds the full list `_all`, which is then filtered by the query into
 * `_shown`, the rows that views and the reader see. A new query only repeats the filtering. Small
 * lists are filtered on the spot and large ones on a worker, with a round counter deciding whether
 * a worker's answer still counts.
 */
#include "journal/journal_history_model.h"

#include "data/app_store.h"
#include "journal/paired_partner.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

JournalHistoryModel::JournalHistoryModel(QObject* parent) : QAbstractListModel(parent)
{
    TodaySource::follow(this, &JournalHistoryModel::_retitleDays);
}

// The list is flat, so a valid parent, which would be one of its rows, has no children.
int JournalHistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant JournalHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _shown.size())
        return {};
    const HistoryEntry& row = _shown[index.row()];
    const JournalEntry& entry = row.entry;
    switch (role) {
    case KeyRole: return journalKeyOf(entry);
    case DateRole: return entry.date;
    case MonthRole: return historyMonthHeading(historyMonthOf(entry.date));
    // Worked out from today's date at every read, which is why _retitleDays only has to announce
    // the role and stores nothing.
    case DayTitleRole: return historyDayTitle(entry.date, today());
    case SubtitleRole: return historySubtitle(entry);
    case MoodRole: return entry.mood ? moodToString(*entry.mood) : QString();
    case PartnerRole: return row.partner;
    case SharedRole: return entry.shared;
    // Both journals use the same keys, so without the partner check a partner's row could be
    // marked as the one open in the editor.
    case ViewingRole: return !row.partner && journalKeyOf(entry) == _openKey;
    case UnverifiedRole: return row.partner && _partnerUnverified;
    default: return {};
    }
}

QHash<int, QByteArray> JournalHistoryModel::roleNames() const
{
    return {{KeyRole, "key"},           {DateRole, "date"},
            {MonthRole, "month"},       {DayTitleRole, "dayTitle"},
            {SubtitleRole, "subtitle"}, {MoodRole, "mood"},
            {PartnerRole, "partner"},   {SharedRole, "shared"},
            {ViewingRole, "viewing"},   {UnverifiedRole, "unverified"}};
}

AppStore* JournalHistoryModel::store() const { return _store; }

SyncService* JournalHistoryModel::sync() const { return _sync; }

void JournalHistoryModel::setStore(AppStore* store)
{
    // When rewire returns false, nothing is announced and the rows stay as they are.
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::journal, this, &JournalHistoryModel::_rebuild)))
        return;
    emit storeChanged();
    _rebuild();
}

void JournalHistoryModel::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &JournalHistoryModel::_rebuild))
        return;
    emit syncChanged();
    _rebuild();
}

void JournalHistoryModel::setOpenKey(const QString& key)
{
    if (_openKey == key)
        return;
    _openKey = key;
    emit openKeyChanged();
    // The old and the new open row may both change, so the whole range is announced, for this one
    // role. The guard avoids an index of -1 on an empty list.
    if (!_shown.isEmpty())
        emit dataChanged(index(0), index(int(_shown.size()) - 1), {ViewingRole});
}

void JournalHistoryModel::setQuery(const QString& query)
{
    if (_query == query)
        return;
    _query = query;
    emit queryChanged();
    _filter();
}

bool JournalHistoryModel::trashFilled() const { return _store && !_store->data().journalTrash.isEmpty(); }

void JournalHistoryModel::_rebuild()
{
    QList<HistoryEntry> all;
    if (_store) {
        const AppData* partner = pairedPartnerData(_sync);
        // Partner entries are listed only beside a store; without one the list is empty.
        all = historyEntries(_store->data().journal, partner ? &partner->journal : nullptr);
    }
    // A change elsewhere in the document keeps the rows, their delegates and the scroll position;
    // a new day renames them ("今天").
    const QDate now = today();
    const bool partnerUnverified = _sync && _sync->partnerUnverified();
    // Compared before anything is stored, as _filter may end in a model reset. The unverified flag
    // is part of the test because UnverifiedRole can change while the entries stay equal.
    if (all == _all && now == _builtOn && partnerUnverified == _partnerUnverified && _filterRound > 0)
        return;
    _all = std::move(all);
    _builtOn = now;
    _partnerUnverified = partnerUnverified;
    _filter();
}

void JournalHistoryModel::_filter()
{
    // Raised on the immediate path too: clearing the query while a worker runs must make its late
    // answer stale.
    ++_filterRound;
    // With a query, 399 entries are searched here and 400 go to the worker. A blank query needs no
    // text search and stays here at any size.
    if (_query.trimmed().isEmpty() || _all.size() < searchOnWorkerFrom) {
        // A worker made stale by this round leaves the flag alone, so it has to be cleared here.
        _setSearching(false);
        _show(matchingHistoryRows(_all, _query));
        return;
    }
    (void)_filterOnWorker();
}

QCoro::Task<void> JournalHistoryModel::_filterOnWorker()
{
    // The round and the list are copied before the wait, so the worker never reads members that
    // this object may change meanwhile.
    const quint64 round = _filterRound;
    const QList<HistoryEntry> entries = _all;
    _setSearching(true);
    // The model can be destroyed during the wait, and the coroutine would then resume with a
    // dangling `this`. That is why `self` is tested before `_filterRound` is read.
    QPointer<JournalHistoryModel> self(this);
    const QList<qsizetype> rows = co_await QtConcurrent::run(matchingHistoryRows, entries, _query);
    // A stale answer leaves `searching` as it is, because the newer round has already set it to
    // suit itself.
    if (!self || round != _filterRound)
        co_return;
    _setSearching(false);
    // `_all` is still the list the worker searched: a rebuild would have started a new round.
    _show(rows);
}

void JournalHistoryModel::_show(const QList<qsizetype>& rows)
{
    // `rows` holds positions in `_all`, so `_all` must not change between the search and this
    // copy. Views drop their delegates on a reset; rowsChanged follows it, so that count and
    // emptyText are read from the finished list.
    beginResetModel();
    _shown.clear();
    _shown.reserve(rows.size());
    for (const qsizetype row : rows)
        _shown.append(_all[row]);
    endResetModel();
    emit rowsChanged();
}

// "今天" and "昨天" name other rows once the day turned; the rows and their places stay.
void JournalHistoryModel::_retitleDays()
{
    if (!_shown.isEmpty())
        emit dataChanged(index(0), index(int(_shown.size()) - 1), {DayTitleRole});
}

void JournalHistoryModel::_setSearching(bool searching)
{
    if (_searching == searching)
        return;
    _searching = searching;
    emit searchingChanged();
}

QVariantMap JournalHistoryModel::readerFor(int row) const
{
    if (row < 0 || row >= _shown.size())
        return {};
    const HistoryEntry& tapped = _shown[row];
    // Pages come from the shown rows, so entries hidden by the search are left out. With shown
    // dates 09-14, 09-13, 09-13 and 09-12, row 2 gives two pages and a start of 1.
    QList<HistoryEntry> sameDate;
    int start = 0;
    for (qsizetype i = 0; i < _shown.size(); ++i) {
        if (_shown[i].entry.date != tapped.entry.date)
            continue;
        // Read before the append, when the size equals the position the tapped row is about to
        // take.
        if (i == row)
            start = int(sameDate.size());
        sameDate.append(_shown[i]);
    }
    QVariantList pages;
    for (const ReaderPage& page : readerPages(sameDate, _sync ? _sync->partnerName : u"TA"_s)) {
        // Title and text are trimmed for reading only, and an entry without an id is identified by
        // its date.
        const JournalEntry& entry = page.item.entry;
        pages.append(QVariantMap{
            {u"key"_s, journalKeyOf(entry)},
            {u"id"_s, entry.id.isEmpty() ? entry.date : entry.id},
            {u"date"_s, entry.date},
            {u"title"_s, entry.title.trimmed()},
            {u"text"_s, entry.text.trimmed()},
            {u"mood"_s, entry.mood ? moodToString(*entry.mood) : QString()},
            {u"weather"_s, entry.weather},
            {u"partner"_s, page.item.partner},
            {u"unverified"_s, page.item.partner && _partnerUnverified},
            {u"tabLabel"_s, page.tabLabel},
            {u"ownerLine"_s, page.ownerLine},
            {u"note"_s, page.note},
        });
    }
    return {{u"index"_s, start}, {u"pages"_s, pages}};
}

void JournalHistoryModel::touch() { Haptics::current().selectionClick(); }

} // namespace veyra
