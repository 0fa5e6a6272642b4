#pragma once

#include "data/app_store.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The items of one list as rows: the undone ones in display order, then the done ones in stored
// order. Rebuilt after every store change.
class ListItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY listIdChanged)
    Q_PROPERTY(QString listName READ listName NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY rowsChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        DoneRole,
        NoteRole,
        DateRole,             // date key, empty when none
        AttachmentCountRole,
    };
    Q_ENUM(Role)

    explicit ListItemsModel(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] QString listId() const { return _listId; }
    void setListId(const QString& listId);
    [[nodiscard]] QString listName() const { return _listName; }
    [[nodiscard]] int count() const { return int(_items.size()); }
    [[nodiscard]] int doneCount() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void listIdChanged();
    void rowsChanged();

private:
    void rebuild();

    QPointer<AppStore> _store;
    QMetaObject::Connection _storeChanges;
    QString _listId;
    QString _listName;
    QList<ListItem> _items;
};

} // namespace veyra
