// The engine setup of the milestone screens' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them, and
// `TestMilestones` puts milestones (own and the partner's) and journal entries into that file's
// store and reads them back.
#include "data/app_store.h"
#include "support/qml_test_setup.h"
#include "sync/sync_service.h"
#include "theme/app_services.h"
#include "util/dates.h"

#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

using namespace Qt::Literals::StringLiterals;

class TestMilestones : public QObject {
    Q_OBJECT

public:
    explicit TestMilestones(veyra::AppServices& services) : _store(*services.store()), _sync(*services.sync()) {}

    Q_INVOKABLE [[nodiscard]] QString todayKey() const { return veyra::dateKey(veyra::today()); }
    Q_INVOKABLE [[nodiscard]] QString dayKey(int daysFromToday) const
    {
        return veyra::dateKey(veyra::today().addDays(daysFromToday));
    }
    Q_INVOKABLE void clear()
    {
        _store.replaceData({});
        _sync.partner.reset();
        _sync.partnerName = u"小雨"_s;
        _sync.notifyListeners();
    }
    // Hands the engine a partner document holding these milestones, in their stored form.
    Q_INVOKABLE void pair(const QVariantList& milestones)
    {
        veyra::PartnerData partner;
        for (const QVariant& fields : milestones) {
            if (std::optional<veyra::Milestone> milestone
                = veyra::Milestone::fromJson(QJsonObject::fromVariantMap(fields.toMap())))
                partner.data.milestones.append(*milestone);
        }
        _sync.partner = partner;
        _sync.notifyListeners();
    }
    // A further journal entry of today, with a stored mood name or none; returns its id.
    Q_INVOKABLE QString addJournal(const QString& id, const QString& title, const QString& text,
                                   const QString& mood = {})
    {
        _store.addJournalEntry(veyra::JournalEntry{
            .date = todayKey(), .id = id, .title = title, .text = text, .mood = veyra::moodFromString(mood)});
        return id;
    }
    Q_INVOKABLE void deleteJournal(const QString& id) { _store.deleteJournalEntry(id); }
    Q_INVOKABLE [[nodiscard]] bool hasJournal(const QString& id) const
    {
        return _store.journalEntryById(id).has_value();
    }
    // Stores a milestone from its stored form (as another screen or version wrote it); returns its id.
    Q_INVOKABLE QString add(const QVariantMap& fields)
    {
        const veyra::Milestone added = _store.addMilestone(veyra::today(), fields.value(u"title"_s).toString());
        QJsonObject json = added.toJson();
        for (auto field = fields.begin(); field != fields.end(); ++field)
            json.insert(field.key(), QJsonValue::fromVariant(field.value()));
        std::optional<veyra::Milestone> milestone = veyra::Milestone::fromJson(json);
        if (!milestone)
            return {};
        _store.replaceMilestone(*milestone);
        return added.id;
    }
    // The stored milestones in their stored form.
    Q_INVOKABLE [[nodiscard]] QVariantList milestones() const
    {
        QVariantList milestones;
        for (const veyra::Milestone& milestone : _store.data().milestones)
            milestones.append(milestone.toJson().toVariantMap());
        return milestones;
    }

private:
    veyra::AppStore& _store;
    veyra::SyncService& _sync;
};

class MilestonesTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonType<TestMilestones>(
            "VeyraTest", 1, 0, "TestMilestones",
            [](QQmlEngine* engine, QJSEngine*) { return new TestMilestones(*veyra::AppServices::of(*engine)); });
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(milestones, MilestonesTestSetup)

#include "milestones_test_setup.moc"
