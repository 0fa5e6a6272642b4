#pragma once

#include "components/keyed_row_model.h"
#include "data/app_store.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

struct ListSummaryRow {
    QString id;
    QString name;
    QString color;
    int undone = 0;
    int total = 0;

    friend bool operator==(const ListSummaryRow&, const ListSummaryRow&) = default;
};

// The user's lists as the lists page offers them, in stored order, following the store row by
// row. As chips: every list but "未分类", labelled with its name and its number of undone items.
// As the groups of the all-lists view: "未分类" first while it holds any item (also when all are
// done), then each other list that has undone items. As the all-lists column of the wide layout,
// which is that layout's only way to open a list: the groups, and every other list also while
// nothing of it is undone.
class ListSummaryModel : public VEYRA_KEYED_ROW_MODEL(ListSummaryRow) {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Kind { Chips, Groups, EveryList };
    Q_ENUM(Kind)

    enum Role {
        ListIdRole = Qt::UserRole + 1,
        NameRole,    // "未分类" for the reserved list, whatever its stored name
        ColorRole,   // the list's colour
        UnfiledRole, // the reserved list
        UndoneCountRole,
        TotalCountRole,
        ChipLabelRole, // "想读的书 3", or the name alone without undone items
        CountTextRole, // "2/5" for "未分类", "共 3 项" for the others
    };
    Q_ENUM(Role)

    explicit ListSummaryModel(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] Kind kind() const { return _kind; }
    void setKind(Kind kind);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void kindChanged();
    void countChanged();

private:
    void rebuild();

    QPointer<AppStore> _store;
    Kind _kind = Kind::Chips;
};

} // namespace veyra
