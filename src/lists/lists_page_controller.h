#pragma once

#include "data/app_store.h"
#include "sync/sync_service.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the lists page: the chosen list (none for all lists) and whether done items show,
// the trash button's count, whether the document holds any list worth showing, and creating,
// editing, sharing and deleting lists with their duplicate tests. "未分类" keeps its place: no
// other list takes its name and it is never deleted. Nothing of it is saved.
class ListsPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // Empty for all lists. A list removed elsewhere stays chosen until the page resets the choice.
    Q_PROPERTY(QString selectedListId READ selectedListId WRITE setSelectedListId NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedExists READ selectedExists NOTIFY selectionChanged)
    // What the narrow content shows: "lists-empty", "lists-all" or "lists-" and the chosen list's id.
    Q_PROPERTY(QString contentKey READ contentKey NOTIFY selectionChanged)
    Q_PROPERTY(bool showDone READ showDone WRITE setShowDone NOTIFY showDoneChanged)
    Q_PROPERTY(int trashCount READ trashCount NOTIFY changed)
    // "回收站", or "回收站（12）" while the trash holds entries.
    Q_PROPERTY(QString trashTooltip READ trashTooltip NOTIFY changed)
    // No list but "未分类", and that one missing or empty.
    Q_PROPERTY(bool documentEmpty READ documentEmpty NOTIFY changed)
    Q_PROPERTY(bool coupleBound READ coupleBound NOTIFY changed)
    // The colours and the name suggestions of the create and edit sheets.
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)
    // {mode, icon, tooltip, title, subtitle} for private, read-only and co-edited, in this order.
    Q_PROPERTY(QVariantList shareModes READ shareModes CONSTANT)

public:
    explicit ListsPageController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);

    [[nodiscard]] QString selectedListId() const { return _selectedListId; }
    void setSelectedListId(const QString& listId);
    [[nodiscard]] bool selectedExists() const { return listExists(_selectedListId); }
    [[nodiscard]] QString contentKey() const;
    [[nodiscard]] bool showDone() const { return _showDone; }
    void setShowDone(bool showDone);

    // A chip, a card header or the detail's back: a selection haptic and the new choice.
    Q_INVOKABLE void select(const QString& listId);
    Q_INVOKABLE void showAll() { select({}); }
    // The system's back action on the narrow layout: true, with all lists shown again, while a
    // list is chosen; false (not taken) otherwise.
    Q_INVOKABLE bool back();

    [[nodiscard]] int trashCount() const;
    [[nodiscard]] QString trashTooltip() const;
    [[nodiscard]] bool documentEmpty() const;
    [[nodiscard]] bool coupleBound() const;
    [[nodiscard]] static QStringList palette();
    [[nodiscard]] static QStringList suggestions();
    [[nodiscard]] static QVariantList shareModes();

    Q_INVOKABLE [[nodiscard]] bool listExists(const QString& listId) const;
    // {name, color, shared, coEdit, shareMode (0, 1, 2), itemCount}; empty for no such list.
    Q_INVOKABLE [[nodiscard]] QVariantMap listInfo(const QString& listId) const;

    // The create sheet's test: "未分类", or the name of some list.
    Q_INVOKABLE [[nodiscard]] bool nameTaken(const QString& name) const;
    // The edit sheet's test: as above, except that the list's own name is free.
    Q_INVOKABLE [[nodiscard]] bool nameTakenByOther(const QString& listId, const QString& name) const;
    // The new list, co-edited and shared as asked, and chosen; the list's id, or empty when the
    // store refused it.
    Q_INVOKABLE QString createList(const QString& name, const QString& color, bool shared, bool coEdit);
    Q_INVOKABLE void saveList(const QString& listId, const QString& name, const QString& color, bool shared,
                              bool coEdit);
    // Sets the share mode (0, 1, 2) with a selection haptic; false, and nothing, when it is the
    // list's mode already.
    Q_INVOKABLE bool chooseShareMode(const QString& listId, int mode);

    // Whether deleting the list is to be asked; for "未分类" a toast says it cannot go.
    Q_INVOKABLE bool mayDelete(const QString& listId) const;
    // "删除清单「<name>」？" and "清单及 <n> 个条目将一起删除".
    Q_INVOKABLE [[nodiscard]] QString deleteTitle(const QString& listId) const;
    Q_INVOKABLE [[nodiscard]] QString deleteText(const QString& listId) const;
    // The list goes with its items; they do not go into the trash. A chosen list is let go.
    Q_INVOKABLE void deleteList(const QString& listId);

signals:
    void storeChanged();
    void syncChanged();
    void changed();
    void selectionChanged();
    void showDoneChanged();

private:
    void onStoreChanged();

    QString _selectedListId;
    bool _showDone = false;
    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
};

} // namespace veyra
