#pragma once

#include "data/app_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

// The one list item a screen's controller acts on, named by its store, its list's id and its own
// id; the controller looks the item up afresh whenever it needs it.
class ListItemTarget : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY targetChanged)
    Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY targetChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY targetChanged)

public:
    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] QString listId() const { return _listId; }
    void setListId(const QString& listId);
    [[nodiscard]] QString itemId() const { return _itemId; }
    void setItemId(const QString& itemId);

    // The item as the store holds it now; nothing when it (or its list, or the store) is gone.
    [[nodiscard]] std::optional<ListItem> item() const;

signals:
    void targetChanged();

protected:
    explicit ListItemTarget(QObject* parent = nullptr);
    // Another store, list or item: the controller lets go of the old one and takes up the new.
    virtual void leaveTarget() {}
    virtual void enterTarget() {}

private:
    template <typename Value>
    void retarget(Value& field, const Value& value);

    QPointer<AppStore> _store;
    QString _listId;
    QString _itemId;
};

} // namespace veyra
