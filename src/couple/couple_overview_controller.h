#pragma once

#include "data/app_store.h"
#include "data/week_progress.h"
#include "sync/sync_service.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The comments the partner left on own items, newest first, as the overview lists them: an icon
// name and one line of text.
class ReceivedCommentsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by CoupleOverviewController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { iconRole = Qt::UserRole + 1, textRole };
    static constexpr int maxShown = 20;

    struct Line {
        QString icon;
        QString text;
        friend bool operator==(const Line&, const Line&) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(_lines.size()); }
    [[nodiscard]] const QList<Line>& lines() const { return _lines; }

    // The lines for the own account out of the engine's comments (newest first).
    void rebuild(const SyncService& sync, const AppStore& store);

    // What a comment says in the overview, with the partner's name and the target's title; a device
    // whose account copy is still locked does not call a target it lacks deleted.
    [[nodiscard]] static QString describe(const CoupleComment& comment, const QString& partnerName,
                                          const AppStore& store, bool accountCopyLocked = false);
    [[nodiscard]] static QString iconFor(const CoupleComment& comment);

signals:
    void countChanged();

private:
    QList<Line> _lines;
};

// The overview of a pairing, apart from the cards that have their own rules: the sync status line,
// both people's week progress, the received comments and the hint about the couple key.
class CoupleOverviewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY sourcesChanged)
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY sourcesChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool statusError READ statusError NOTIFY changed)
    // Offline or the server unreachable: the line is underlined and a tap retries.
    Q_PROPERTY(bool statusRetries READ statusRetries NOTIFY changed)
    Q_PROPERTY(int myDone READ myDone NOTIFY changed)
    Q_PROPERTY(int myTotal READ myTotal NOTIFY changed)
    Q_PROPERTY(int partnerDone READ partnerDone NOTIFY changed)
    Q_PROPERTY(int partnerTotal READ partnerTotal NOTIFY changed)
    // The partner's week comes from a snapshot nothing proves to be theirs.
    Q_PROPERTY(bool partnerUnverified READ partnerUnverified NOTIFY changed)
    Q_PROPERTY(veyra::ReceivedCommentsModel* comments READ comments CONSTANT)
    // "更强加密需解绑后重新配对" stands above the unbind button.
    Q_PROPERTY(bool keyHint READ keyHint NOTIFY changed)
    // What the hint says while the pairing is not yet secured against the server; empty after.
    Q_PROPERTY(QString keyHintText READ keyHintText NOTIFY changed)

public:
    explicit CoupleOverviewController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);

    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] bool statusError() const;
    [[nodiscard]] bool statusRetries() const;
    [[nodiscard]] int myDone() const { return _mine.done; }
    [[nodiscard]] int myTotal() const { return _mine.total; }
    [[nodiscard]] int partnerDone() const { return _partner.done; }
    [[nodiscard]] int partnerTotal() const { return _partner.total; }
    [[nodiscard]] bool partnerUnverified() const { return _sync && _sync->partnerUnverified(); }
    [[nodiscard]] ReceivedCommentsModel* comments() { return &_comments; }
    [[nodiscard]] bool keyHint() const;
    [[nodiscard]] QString keyHintText() const;

    // A tap on the status line while it retries.
    Q_INVOKABLE void retry();

signals:
    void sourcesChanged();
    void changed();

private:
    void rebuild();
    // A change step recounts the own week by the tasks it touched and the comments' titles.
    void onStoreChanged(AppStore::Kinds kinds);
    void onSourceSet();

    QPointer<SyncService> _sync;
    QPointer<AppStore> _store;
    WeekProgress _myWeek;
    AppStore::WeekStat _mine;
    AppStore::WeekStat _partner;
    ReceivedCommentsModel _comments;
};

} // namespace veyra
