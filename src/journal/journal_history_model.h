#pragma once

#include "journal/journal_history.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace veyra {

class AppStore;
class SyncService;

// The history card's list: every own entry and the partner's shared ones, newest first, one row
// per entry with its month as the section, filtered by the search text. Rebuilt whenever the
// store or the sync engine changes. A search over a large journal runs on a worker thread; the
// rows shown stay until its answer arrives, and an answer to an older query is dropped.
class JournalHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The partner's shared entries are listed while it reports the couple as paired.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // The journal key open in the editor; its own row reads "正在看".
    Q_PROPERTY(QString openKey READ openKey WRITE setOpenKey NOTIFY openKeyChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY rowsChanged)
    // A worker is looking for the query.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    // The journal trash holds something: the header's trash icon is drawn in the primary colour.
    Q_PROPERTY(bool trashFilled READ trashFilled NOTIFY rowsChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        DateRole,
        MonthRole, // the section heading, "2026年9月"
        DayTitleRole,
        SubtitleRole,
        MoodRole, // the stored mood name, empty for none
        PartnerRole,
        SharedRole,
        ViewingRole,    // the user's row of the entry open in the editor
        UnverifiedRole, // the partner's, from a snapshot nothing proves to be theirs
    };

    // Journals larger than this are searched on a worker thread.
    static constexpr qsizetype searchOnWorkerFrom = 400;

    explicit JournalHistoryModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] QString openKey() const { return _openKey; }
    void setOpenKey(const QString& key);
    [[nodiscard]] QString query() const { return _query; }
    void setQuery(const QString& query);
    [[nodiscard]] int count() const { return int(_shown.size()); }
    [[nodiscard]] QString emptyText() const { return historyEmptyText(_query); }
    [[nodiscard]] bool searching() const { return _searching; }
    [[nodiscard]] bool trashFilled() const;

    // The reader over the listed rows of the row's date, opened at that row:
    // {index, pages: [{key, id, date, title, text, mood, weather, partner, unverified, tabLabel, ownerLine,
    // note}]}.
    [[nodiscard]] Q_INVOKABLE QVariantMap readerFor(int row) const;
    // A selection haptic, for a tap or a long press on a row.
    Q_INVOKABLE static void touch();

signals:
    void storeChanged();
    void syncChanged();
    void openKeyChanged();
    void queryChanged();
    void rowsChanged();
    void searchingChanged();

private:
    void _rebuild();
    void _filter();
    void _retitleDays();
    QCoro::Task<void> _filterOnWorker();
    void _show(const QList<qsizetype>& rows);
    void _setSearching(bool searching);

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QString _openKey;
    QString _query;
    QList<HistoryEntry> _all;
    QList<HistoryEntry> _shown;
    // Counts the filterings asked for, so that a worker's late answer is recognised as stale.
    quint64 _filterRound = 0;
    QDate _builtOn; // the day the rows were titled on
    bool _partnerUnverified = false;
    bool _searching = false;
};

} // namespace veyra
