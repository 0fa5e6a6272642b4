#pragma once

#include "components/keyed_row_model.h"
#include "data/app_store.h"
#include "sync/sync_service.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

struct PartnerListRow {
    QString id;
    QString heading; // "<partner> 的「<list>」"
    QString color;
    bool coEdit = false;
    QList<ListItem> items; // as shown: a co-edited list with this user's pending edits laid over

    friend bool operator==(const PartnerListRow&, const PartnerListRow&) = default;
};

// The partner's shared lists as cards, while the couple is bound and the partner's document is
// at hand: those that are shared and hold at least one item, in the partner's order. In a
// co-edited list this user may tick items and add new ones; the edits are recorded in the own
// document and pushed at once. A read-only list takes no edits.
class PartnerListsModel : public VEYRA_KEYED_ROW_MODEL(PartnerListRow) {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The most cards held, the first in order; -1 for all. A view raises it a batch at a time as
    // the end of its cards comes near the screen.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    // The cards there are, held or not.
    Q_PROPERTY(int available READ available NOTIFY countChanged)
    // The partner's shared part the lists come from is not proven: the section is marked "未验证".
    Q_PROPERTY(bool unverified READ unverified NOTIFY unverifiedChanged)

public:
    // Lines a card shows before it only counts the rest.
    static constexpr int shownItems = 20;

    enum Role {
        ListIdRole = Qt::UserRole + 1,
        HeadingRole, // "<partner> 的「<list>」"
        ColorRole,
        CoEditRole,
        CountTextRole, // "已完成 ", done "/" all
        ItemsRole,     // the first lines: {itemId, title, done, dated, noted}
        MoreTextRole,  // "… 共 25 条" beyond the first lines, else empty
    };
    Q_ENUM(Role)

    explicit PartnerListsModel(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool unverified() const { return _unverified; }
    [[nodiscard]] int limit() const { return _limit; }
    void setLimit(int limit);
    [[nodiscard]] int available() const { return _available; }

    // The partner's lists this user sees; none unless bound with the partner's document.
    [[nodiscard]] static QList<TaskList> sharedLists(const SyncService& sync);

    // Adds the trimmed text to a co-edited list. False for empty text or a list that takes no edits.
    Q_INVOKABLE bool addItem(const QString& listId, const QString& title);
    // Ticks or unticks the item as the card shows it. False when the list takes no edits.
    Q_INVOKABLE bool toggleDone(const QString& listId, const QString& itemId);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void syncChanged();
    void countChanged();
    void limitChanged();
    void unverifiedChanged();

private:
    void rebuild();
    [[nodiscard]] const PartnerListRow* coEditedRow(const QString& listId) const;

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    bool _unverified = false;
    int _limit = -1;
    int _available = 0;
};

} // namespace veyra
