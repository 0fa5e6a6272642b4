#pragma once

#include "data/app_store.h"
#include "plan/plan_view_choices.h"
#include "sync/sync_service.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// What the day and the week view share: the store and the couple state they are rebuilt from on
// each change that can touch what they show, the page's filter, the partner's name and the
// reorder mode of the own tasks.
class PlanViewController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // The effective filter of the plan page.
    Q_PROPERTY(veyra::PlanFilter::Value filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool paired READ paired NOTIFY rebuilt)
    // The partner's display name, "TA" when empty.
    Q_PROPERTY(QString partnerName READ partnerName NOTIFY rebuilt)
    // The label of the filter button.
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY rebuilt)
    // Reordering needs two undone own tasks.
    Q_PROPERTY(bool reorderEnabled READ reorderEnabled NOTIFY rebuilt)
    Q_PROPERTY(bool reorderMode READ reorderMode NOTIFY reorderModeChanged)

public:
    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] PlanFilter::Value filter() const { return _filter; }
    void setFilter(PlanFilter::Value filter);

    [[nodiscard]] bool paired() const { return _paired; }
    [[nodiscard]] QString partnerName() const { return _partnerName; }
    // "全部", "我的" or the partner's name.
    [[nodiscard]] QString filterLabel() const;
    [[nodiscard]] virtual bool reorderEnabled() const = 0;
    [[nodiscard]] bool reorderMode() const { return _reorderMode; }

    // A selection haptic and the other mode; nothing while reordering is not possible.
    Q_INVOKABLE void toggleReorderMode();

signals:
    void storeChanged();
    void syncChanged();
    void filterChanged();
    void rebuilt();
    void reorderModeChanged();

protected:
    // Follows the day: what is today's, and what "今天" names, move with it.
    explicit PlanViewController(QObject* parent = nullptr);

    virtual void rebuild() = 0;
    // Whether a change of these own tasks can change the view: one of them is shown, or now
    // belongs where the view looks.
    [[nodiscard]] virtual bool showsAnyOf(const QSet<QString>& taskIds) const = 0;
    // Rebuilds after a change step that touched these own tasks and no other.
    virtual void rebuildFor(const QSet<QString>& /*taskIds*/) { rebuild(); }
    // Reads the pairing and the partner's name from the couple state.
    void readCouple();
    // The partner's document while paired, present and let through by the filter.
    [[nodiscard]] const AppData* shownPartnerData() const;
    [[nodiscard]] bool ownShown() const { return _filter != PlanFilter::Ta; }
    void setReorderMode(bool on);

    QPointer<AppStore> _store;

private:
    void refresh() { rebuild(); }
    // Rebuilds for a change step that touched the own tasks it shows, or may have.
    void onStoreChanged(AppStore::Kinds kinds);

    QPointer<SyncService> _sync;
    PlanFilter::Value _filter = PlanFilter::All;
    bool _paired = false;
    QString _partnerName = QStringLiteral("TA");
    bool _reorderMode = false;
};

} // namespace veyra
