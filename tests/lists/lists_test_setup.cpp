// The engine setup of the list screens' QML tests: every test file gets its own services over a
// store in a temporary folder, the open-file dialogs answered by files the tests hand in
// (`TestPicker`), the desktop's launcher recorded, and a handle on the engine's store
// (`TestLists`) to seed lists and read them back.
#include "data/app_store.h"
#include "desktop/external_opener.h"
#include "support/handed_in_files.h"
#include "support/qml_test_engines.h"
#include "support/qml_test_timers.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

// The lists of the store the engine's screens see, as QML seeds and reads them.
class TestLists : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)

public:
    TestLists(veyra::AppStore& store, QStringList& opened) : _store(store), _opened(opened) {}

    Q_INVOKABLE void clear()
    {
        _store.replaceData({});
        _opened.clear();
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
            lists.append(QVariantMap{{QStringLiteral("id"), list.id}, {QStringLiteral("name"), list.name},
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
    Q_INVOKABLE QStringList attachmentFiles() const
    {
        return _store.files().filesIn(veyra::itemAttachmentsFolder());
    }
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
    QStringList& _opened;
};

class ListsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        veyra::test::QmlTestEngines::useApplicationLook();
        veyra::DelayTimers::setCurrent(&_timers.timers);
        veyra::ExternalOpener::setDefaultLauncher([this](const QUrl& url) {
            _opened.append(url.toLocalFile());
            return true;
        });
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestPicker", &_picker);
        qmlRegisterSingletonType<TestLists>("VeyraTest", 1, 0, "TestLists", [this](QQmlEngine* engine, QJSEngine*) {
            return new TestLists(*veyra::AppServices::of(*engine)->store(), _opened);
        });
    }

    void qmlEngineAvailable(QQmlEngine* engine) { _engines.add(*engine).services.attach(*engine); }

    // The engines, and with them the controllers that use the timers, are gone by now.
    void cleanupTestCase()
    {
        _engines.clear();
        veyra::DelayTimers::setCurrent(nullptr);
        veyra::ExternalOpener::setDefaultLauncher({});
    }

private:
    veyra::test::QmlTestTimers _timers;
    veyra::test::HandedInFiles _picker;
    QStringList _opened;
    veyra::test::QmlTestEngines _engines;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(lists, ListsTestSetup)

#include "lists_test_setup.moc"
