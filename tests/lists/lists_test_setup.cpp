// The engine setup of the list screens' QML tests: every test file gets its own services over a
// store in a temporary folder, the open-file dialogs answered by files the tests hand in
// (`TestPicker`), the desktop's launcher recorded, and a handle on the engine's store
// (`TestLists`) to seed lists and read them back.
#include "data/app_store.h"
#include "desktop/external_opener.h"
#include "support/handed_in_files.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/timed_clicks.h"
#include "sync/sync_service.h"

#include <QDir>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

// The lists of the store the engine's screens see, as QML seeds and reads them, and the couple
// state beside them.
class TestLists : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)

public:
    TestLists(veyra::AppStore& store, veyra::SyncService& sync, QStringList& opened)
        : _store(store), _sync(sync), _opened(opened)
    {
    }

    // No lists, and not paired.
    Q_INVOKABLE void clear()
    {
        _store.replaceData({});
        _opened.clear();
        _sync.status = veyra::CoupleStatus::unbound;
        _sync.partner.reset();
        _sync.notifyListeners();
    }
    // Paired with `name`, whose shared lists are given as {id, name, coEdit, items: [titles]}.
    Q_INVOKABLE void pair(const QString& name, const QVariantList& lists)
    {
        veyra::PartnerData partner;
        partner.name = name;
        for (const QVariant& value : lists) {
            const QVariantMap given = value.toMap();
            veyra::TaskList list{.id = given.value(QStringLiteral("id")).toString(),
                                 .name = given.value(QStringLiteral("name")).toString(),
                                 .color = QStringLiteral("1685A9"),
                                 .shared = true,
                                 .coEdit = given.value(QStringLiteral("coEdit")).toBool()};
            const QStringList titles = given.value(QStringLiteral("items")).toStringList();
            for (qsizetype i = 0; i < titles.size(); ++i)
                list.items.append({.id = list.id + u'-' + QString::number(i),
                                   .title = titles.at(i),
                                   .done = given.value(QStringLiteral("done")).toStringList().contains(titles.at(i))});
            partner.data.lists.append(list);
        }
        _sync.status = veyra::CoupleStatus::bound;
        _sync.partnerName = name;
        _sync.partner = partner;
        _sync.notifyListeners();
    }
    // The pending co-edits of the partner's list: {id: {title, done}}.
    Q_INVOKABLE QVariantMap coEdits(const QString& listId) const
    {
        QVariantMap edits;
        for (const veyra::ListItem& item : _store.data().coedits.value(listId))
            edits.insert(item.id,
                         QVariantMap{{QStringLiteral("title"), item.title}, {QStringLiteral("done"), item.done}});
        return edits;
    }
    Q_INVOKABLE void setItemNote(const QString& listId, const QString& itemId, const QString& note,
                                 const QStringList& attached)
    {
        _store.setListItemNote(listId, itemId, note);
        _store.setListItemAttached(listId, itemId, attached);
    }
    Q_INVOKABLE void setItemDate(const QString& listId, const QString& itemId, const QString& dayKey)
    {
        _store.setListItemDate(listId, itemId, dayKey);
    }
    Q_INVOKABLE void setItemDone(const QString& listId, const QString& itemId, bool done)
    {
        _store.setListItemDone(listId, itemId, done);
    }
    Q_INVOKABLE void setShareMode(const QString& listId, bool shared, bool coEdit)
    {
        _store.setListShared(listId, shared);
        _store.setListCoEdit(listId, coEdit);
    }
    Q_INVOKABLE QVariantMap list(const QString& listId) const
    {
        const std::optional<veyra::TaskList> list = _store.listById(listId);
        if (!list)
            return {};
        return {{QStringLiteral("name"), list->name},
                {QStringLiteral("color"), list->color},
                {QStringLiteral("shared"), list->shared},
                {QStringLiteral("coEdit"), list->coEdit}};
    }
    // The titles of the list's undone items in display order.
    Q_INVOKABLE QStringList undoneTitles(const QString& listId) const
    {
        QStringList titles;
        for (const veyra::ListItem& item :
             veyra::AppStore::undoneOf(_store.listById(listId).value_or(veyra::TaskList{})))
            titles.append(item.title);
        return titles;
    }
    Q_INVOKABLE QString addList(const QString& name, const QString& color)
    {
        return _store.addList(name, color).value_or(veyra::TaskList{}).id;
    }
    Q_INVOKABLE QString ensureUnfiled() { return _store.ensureUnfiled().id; }
    // The id of the new item, which stands first in its list.
    Q_INVOKABLE QString addItem(const QString& listId, const QString& title)
    {
        _store.addListItem(listId, title);
        const std::optional<veyra::TaskList> list = _store.listById(listId);
        return list && !list->items.isEmpty() ? list->items.first().id : QString();
    }
    Q_INVOKABLE void deleteItem(const QString& listId, const QString& itemId) { _store.deleteListItem(listId, itemId); }
    Q_INVOKABLE void deleteList(const QString& listId) { _store.deleteList(listId); }
    // The list's items in stored order, each in its stored JSON form; empty for no such list.
    Q_INVOKABLE QVariantList items(const QString& listId) const
    {
        QVariantList items;
        for (const veyra::ListItem& item : _store.listById(listId).value_or(veyra::TaskList{}).items)
            items.append(item.toJson().toVariantMap());
        return items;
    }
    Q_INVOKABLE QVariantList lists() const
    {
        QVariantList lists;
        for (const veyra::TaskList& list : _store.data().lists)
            lists.append(QVariantMap{{QStringLiteral("id"), list.id},
                                     {QStringLiteral("name"), list.name},
                                     {QStringLiteral("items"), int(list.items.size())}});
        return lists;
    }
    Q_INVOKABLE QStringList trashIds() const
    {
        QStringList ids;
        for (const veyra::TrashEntry& entry : _store.data().trash)
            ids.append(entry.item.id);
        return ids;
    }
    Q_INVOKABLE QStringList attachmentFiles() const { return _store.files().filesIn(veyra::itemAttachmentsFolder()); }
    // A small picture outside the application's folders, as a user would pick it.
    Q_INVOKABLE QString makePicture(const QString& name) const
    {
        const QString folder = _store.files().documentsDir() + QStringLiteral("/picks");
        QDir().mkpath(folder);
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(QColor(QStringLiteral("#3E6B4F")));
        const QString path = QDir::cleanPath(folder + u'/' + name);
        return picture.save(path, "PNG") ? path : QString();
    }
    [[nodiscard]] QStringList opened() const { return _opened; }

signals:
    void openedChanged();

private:
    veyra::AppStore& _store;
    veyra::SyncService& _sync;
    QStringList& _opened;
};

class ListsTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestClicks", &_clicks);
        veyra::ExternalOpener::setDefaultLauncher([this](const QUrl& url) {
            _opened.append(url.toLocalFile());
            return true;
        });
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestPicker", &_picker);
        qmlRegisterSingletonType<TestLists>("VeyraTest", 1, 0, "TestLists", [this](QQmlEngine* engine, QJSEngine*) {
            veyra::AppServices* services = veyra::AppServices::of(*engine);
            return new TestLists(*services->store(), *services->sync(), _opened);
        });
    }

    void releaseAfterServices() override { veyra::ExternalOpener::setDefaultLauncher({}); }

private:
    veyra::test::TimedClicks _clicks;
    veyra::test::QmlTestTimers _timers;
    veyra::test::HandedInFiles _picker;
    QStringList _opened;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(lists, ListsTestSetup)

#include "lists_test_setup.moc"
