#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;

// The user's own milestones in book order, as plain rows for the entry point of the days tab;
// read from the store again on every change.
class OwnMilestones : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY changed)
    // Each {id, title, line, days, icon, color}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit OwnMilestones(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] QVariantList rows() const;

signals:
    void changed();

private:
    QPointer<AppStore> _store;
};

} // namespace veyra
