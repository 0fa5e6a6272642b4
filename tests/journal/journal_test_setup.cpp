// The engine setup of the journal screens' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them, with a
// weather lookup that always answers "多云 23°C", and `TestJournal` reads that file's journal.
#include "journal/today_weather.h"
#include "platform/desktop_share.h"
#include "support/handed_in_files.h"
#include "support/qml_test_days.h"
#include "support/qml_test_setup.h"
#include "sync/sync_service.h"
#include "util/dates.h"

#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>
#include <QDir>
#include <QImage>
#include <QStringEncoder>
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
    TestJournal(veyra::AppStore& store, veyra::SyncService& sync) : _store(store), _sync(sync) {}

    Q_INVOKABLE [[nodiscard]] QString todayKey() const { return veyra::dateKey(veyra::today()); }
    Q_INVOKABLE void clear()
    {
        _store.replaceData({});
        setPaired(false);
    }
    // The couple's state as the sync engine reports it; nothing is sent anywhere.
    Q_INVOKABLE void setPaired(bool paired)
    {
        _sync.status = paired ? veyra::CoupleStatus::bound : veyra::CoupleStatus::unbound;
        _sync.notifyListeners();
    }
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
        const std::optional<veyra::JournalEntry> entry
            = veyra::JournalEntry::fromJson(QJsonObject::fromVariantMap(stored));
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
    Q_INVOKABLE [[nodiscard]] QString newFolder()
    {
        return _folders.emplace_back(std::make_unique<QTemporaryDir>())->path();
    }
    // The pixel size of a picture file, and whether it is a PNG.
    Q_INVOKABLE [[nodiscard]] QVariantMap picture(const QString& path) const
    {
        QImageReader reader(path);
        return {{u"format"_s, QString::fromLatin1(reader.format())},
                {u"width"_s, reader.size().width()},
                {u"height"_s, reader.size().height()}};
    }

    // A picture of a plain colour, made for the test.
    Q_INVOKABLE [[nodiscard]] QString makePicture(const QString& folder, const QString& name,
                                                  const QString& color = u"#5B8DEF"_s) const
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(color));
        const QString path = QDir(folder).filePath(name);
        return image.save(path, "PNG") ? path : QString();
    }
    // A text file in UTF-8 or GB18030; `repeat` copies make a large one.
    Q_INVOKABLE [[nodiscard]] QString makeText(const QString& folder, const QString& name, const QString& text,
                                               bool gb18030 = false, int repeat = 1) const
    {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QByteArray bytes = gb18030 ? QStringEncoder("GB18030").encode(text) : text.toUtf8();
        for (int i = 0; i < repeat; ++i)
            file.write(bytes);
        return file.fileName();
    }

private:
    veyra::AppStore& _store;
    veyra::SyncService& _sync;
    std::vector<std::unique_ptr<QTemporaryDir>> _folders;
};

class JournalTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        veyra::DesktopShare::setCurrent(&recordingShare);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestFiles", &_handedIn);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestDays", &_days);
        qmlRegisterSingletonType<TestJournal>("VeyraTest", 1, 0, "TestJournal", [](QQmlEngine* engine, QJSEngine*) {
            veyra::AppServices* services = veyra::AppServices::of(*engine);
            return new TestJournal(*services->store(), *services->sync());
        });
    }

    void prepareEngine(QQmlEngine&, veyra::AppTestServices& services) override
    {
        auto& weather = _weathers.emplace_back(std::make_unique<veyra::TodayWeather>(
            services.store, []() -> QCoro::Task<std::optional<QString>> { co_return u"多云 23°C"_s; }));
        services.services.setTodayWeather(weather.get());
    }

    void releaseBeforeServices() override { _weathers.clear(); }

private:
    std::vector<std::unique_ptr<veyra::TodayWeather>> _weathers;
    veyra::test::HandedInFiles _handedIn;
    veyra::test::QmlTestDays _days;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(journal, JournalTestSetup)

#include "journal_test_setup.moc"
