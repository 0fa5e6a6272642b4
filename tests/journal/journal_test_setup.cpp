// The engine setup of the journal screens' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them, and
// `TestJournal` reads that file's journal.
#include "support/qml_test_engines.h"
#include "util/dates.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

using namespace Qt::Literals::StringLiterals;

class TestJournal : public QObject {
    Q_OBJECT

public:
    explicit TestJournal(veyra::AppStore& store) : _store(store) {}

    Q_INVOKABLE [[nodiscard]] QString todayKey() const { return veyra::dateKey(veyra::today()); }
    Q_INVOKABLE void clear() { _store.replaceData({}); }
    // The day's first entry in its stored form; empty when the day has none.
    Q_INVOKABLE [[nodiscard]] QVariantMap firstEntry(const QString& day) const
    {
        const QList<veyra::JournalEntry> entries = _store.journalEntriesOn(veyra::dateFromKey(day));
        if (entries.isEmpty() || !entries.front().id.isEmpty())
            return {};
        return entries.front().toJson().toVariantMap();
    }

private:
    veyra::AppStore& _store;
};

class JournalTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        veyra::test::QmlTestEngines::useApplicationLook();
        qmlRegisterSingletonType<TestJournal>("VeyraTest", 1, 0, "TestJournal", [](QQmlEngine* engine, QJSEngine*) {
            return new TestJournal(*veyra::AppServices::of(*engine)->store());
        });
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        _engines.add(*engine).services.attach(*engine);
        engine->rootContext()->setContextProperty(u"screensFolder"_s, qEnvironmentVariable("VEYRA_SCREENS_DIR"));
    }

    void cleanupTestCase() { _engines.clear(); }

private:
    veyra::test::QmlTestEngines _engines;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(journal, JournalTestSetup)

#include "journal_test_setup.moc"
