// The engine setup of the journal screens' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them, and
// `TestJournal` reads that file's journal.
#include "platform/desktop_share.h"
#include "support/qml_test_engines.h"
#include "util/dates.h"

#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>
#include <QQmlContext>
#include <QTemporaryDir>

#include <memory>
#include <vector>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

using namespace Qt::Literals::StringLiterals;

// Takes every share without passing it on, and keeps the paths of the shared files.
class RecordingShare final : public veyra::DesktopShare {
public:
    QCoro::Task<veyra::ShareOutcome> shareFile(QString path, QString /*mimeType*/) override
    {
        files << path;
        co_return veyra::ShareOutcome{veyra::ShareRoute::portal, {}};
    }
    QCoro::Task<veyra::ShareOutcome> shareText(QString text, QString /*subject*/) override
    {
        texts << text;
        co_return veyra::ShareOutcome{veyra::ShareRoute::clipboard, {}};
    }

    QStringList files;
    QStringList texts;
};

RecordingShare recordingShare;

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

    // Stores an entry given in its stored form ({date, id, title, text, mood, ...}).
    Q_INVOKABLE bool addEntry(const QVariantMap& stored)
    {
        const std::optional<veyra::JournalEntry> entry = veyra::JournalEntry::fromJson(QJsonObject::fromVariantMap(stored));
        if (entry && entry->id.isEmpty())
            _store.saveJournal(veyra::dateFromKey(entry->date), entry->title, entry->text, entry->mood);
        else if (entry)
            _store.addJournalEntry(*entry);
        return entry.has_value();
    }
    // A featured milestone on the day, in the colour given.
    Q_INVOKABLE void addMilestone(const QString& day, const QString& title, const QString& color)
    {
        veyra::AppStore::MilestoneFields fields;
        fields.color = color;
        (void)_store.addMilestone(veyra::dateFromKey(day), title, fields);
    }
    // The date key `days` calendar days from today (negative for the past).
    Q_INVOKABLE [[nodiscard]] QString dayKey(int days) const { return veyra::dateKey(veyra::today().addDays(days)); }
    [[nodiscard]] Q_INVOKABLE int journalSize() const { return int(_store.data().journal.size()); }
    // The files handed to the desktop's share so far.
    Q_INVOKABLE [[nodiscard]] QStringList sharedFiles() const { return recordingShare.files; }
    Q_INVOKABLE [[nodiscard]] static bool exists(const QString& path) { return QFileInfo::exists(path); }
    // A fresh folder that lives as long as the test program.
    Q_INVOKABLE [[nodiscard]] QString newFolder() { return _folders.emplace_back(std::make_unique<QTemporaryDir>())->path(); }
    // The pixel size of a picture file, and whether it is a PNG.
    Q_INVOKABLE [[nodiscard]] QVariantMap picture(const QString& path) const
    {
        QImageReader reader(path);
        return {{u"format"_s, QString::fromLatin1(reader.format())}, {u"width"_s, reader.size().width()},
                {u"height"_s, reader.size().height()}};
    }

private:
    veyra::AppStore& _store;
    std::vector<std::unique_ptr<QTemporaryDir>> _folders;
};

class JournalTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        veyra::test::QmlTestEngines::useApplicationLook();
        veyra::DesktopShare::setCurrent(&recordingShare);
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
