/*
 * Checks the archive page's controller in two ways. Its static helpers are called directly with
 * data and a date, under a pinned Shanghai clock. The fixture tests archive messages through a
 * real SyncService, open a controller on it, then move the day or the time zone and read the dates
 * again from that same controller, which has to follow the change without being told by the test.
 */
#include "plan/archived_page_controller.h"

#include "support/memory_secret_store.h"
#include "support/scoped_clock.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

qint64 shanghaiMs(int y, int m, int d, int h) { return shanghaiTime(y, m, d, h).toMSecsSinceEpoch(); }

// The service is built from the base fixture's store, preferences and folder, which exist before
// the members here. The secrets are declared ahead of it because its constructor takes them.
class ArchiveDaysTest : public StoreFixture {
protected:
    // Waits until the message is archived, so the next line of a test can rely on it. The sending
    // time becomes createdAt, and the id serves as the text too.
    void archive(const QString& id, const QDateTime& sentAt)
    {
        ASSERT_TRUE(QCoro::waitFor(sync.archiveMessage(
            {.id = id, .byAccountId = u"partner"_s, .text = id, .createdAt = sentAt.toMSecsSinceEpoch()}, u"小雨"_s)));
    }
    // Sorted, so the tests do not depend on the order of the messages. Expected lists must
    // therefore be in sorted order as well: digits first, then 今天 before 昨天.
    [[nodiscard]] static QStringList dates(ArchivedPageController& model)
    {
        QStringList dates;
        for (const QVariant& entry : model.messages()->entries())
            dates.append(entry.toMap().value(u"date"_s).toString());
        dates.sort();
        return dates;
    }

    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
};

} // namespace

TEST(ArchivedPageController, ArchivedTasksKeepTheStoresOrder)
{
    AppData data;
    // Taking out "a" must leave c, b, d as stored; an alphabetical result would fail.
    for (const auto& [id, archived] : {std::pair{u"c"_s, true}, {u"a"_s, false}, {u"b"_s, true}, {u"d"_s, true}})
        data.tasks.append(PlanTask{.id = id, .title = id, .archived = archived});
    QStringList ids;
    for (const PlanTask& task : ArchivedPageController::archivedTasks(data))
        ids.append(task.id);
    EXPECT_EQ(ids, (QStringList{u"c"_s, u"b"_s, u"d"_s}));
}

TEST(ArchivedPageController, AMessageIsDatedByWhenItWasSent)
{
    const ScopedClock clock(shanghaiTime(2024, 3, 5, 0, 10));
    const QDate today(2024, 3, 5);
    struct Case {
        const char* name;
        QJsonValue createdAt;
        QString expected;
    };
    // The first two rows lie an hour apart on either side of midnight and get different names.
    // From the fourth row on the value is no usable time, and the date stays empty.
    const Case cases[] = {
        {"today, just after midnight", double(shanghaiMs(2024, 3, 5, 0)), u"今天"_s},
        {"yesterday, late", double(shanghaiMs(2024, 3, 4, 23)), u"昨天"_s},
        {"earlier", double(shanghaiMs(2024, 1, 9, 12)), u"1月9日"_s},
        {"a fraction", 1.5, QString()},
        {"zero", 0, QString()},
        {"negative", -5, QString()},
        {"text", u"1709568000000"_s, QString()},
        {"absent", QJsonValue(QJsonValue::Undefined), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchivedPageController::archiveDate(c.createdAt, today), c.expected) << c.name;
}

TEST(ArchivedPageController, EveryPartOfAnEntryIsShownAsText)
{
    const ScopedClock clock(shanghaiTime(2024, 3, 5, 9));
    const QJsonObject entry{{u"id"_s, 42},
                            {u"sender"_s, QJsonValue::Null},
                            {u"text"_s, u"<b>晚安</b>"_s},
                            {u"createdAt"_s, double(shanghaiMs(2024, 3, 5, 8))},
                            {u"archivedAt"_s, 1}};
    const QVariantMap shown = ArchivedPageController::messageEntry(entry, QDate(2024, 3, 5));
    EXPECT_EQ(shown.value(u"messageId"_s).toString(), u"42"_s);
    EXPECT_EQ(shown.value(u"sender"_s).toString(), QString());
    EXPECT_EQ(shown.value(u"text"_s).toString(), u"<b>晚安</b>"_s);
    EXPECT_EQ(shown.value(u"date"_s).toString(), u"今天"_s);
    // An array is not turned into text, and a missing createdAt leaves the date empty.
    const QVariantMap bare = ArchivedPageController::messageEntry({{u"text"_s, QJsonArray{1}}}, QDate(2024, 3, 5));
    EXPECT_EQ(bare.value(u"text"_s).toString(), QString());
    EXPECT_EQ(bare.value(u"date"_s).toString(), QString());
}

// The archive page left open while the day turns names the messages' days from the new today,
// in the local calendar of the zone the clock then stands in.
TEST_F(ArchiveDaysTest, MessagesAreDatedFromTheNewTodayOnceTheDayTurns)
{
    archive(u"evening"_s, berlinTime(2024, 3, 5, 20));
    archive(u"last-night"_s, berlinTime(2024, 3, 4, 20));
    // At midnight the 5th becomes yesterday and the 4th gets its date; after two days both are too
    // old for a name. A turn without a row here makes at() throw, so a new one cannot pass
    // unnoticed.
    const std::map<std::string, QStringList> expected{
        {"midnight", {u"3月4日"_s, u"昨天"_s}},
        {"wake after two days", {u"3月4日"_s, u"3月5日"_s}},
        {"time zone set", {u"今天"_s, u"昨天"_s}}, // 03:00 on the 6th and the 5th in Shanghai
    };
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        // The clock is set before the controller is made, so that it starts from the day before
        // the turn. The messages are archived once and serve all the turns.
        days.startAt(turn.before);
        ArchivedPageController model;
        model.setSync(&sync);
        ASSERT_EQ(dates(model), (QStringList{u"今天"_s, u"昨天"_s}));
        // Nothing is called on the controller between the turn and the check, so the new dates
        // must come from its own reaction to the clock.
        turn.turn(days);
        EXPECT_EQ(dates(model), expected.at(turn.name));
    }
}

// A zone set on the same calendar day is no new day, yet a message sent just after midnight in
// Berlin was sent the evening before in London: the open page dates it so.
TEST_F(ArchiveDaysTest, MessagesAreDatedInTheZoneSetOnTheSameDay)
{
    days.startAt(berlinTime(2024, 3, 5, 12));
    // Half past midnight in Berlin is 23:30 on the 4th in London, while noon there is 11:00, still
    // on the 5th. Today stays the same and just the message's day moves.
    archive(u"just-after-midnight"_s, berlinTime(2024, 3, 5, 0, 30));
    ArchivedPageController model;
    model.setSync(&sync);
    ASSERT_EQ(dates(model), QStringList{u"今天"_s});

    days.moveToZone(QTimeZone("Europe/London"));

    EXPECT_EQ(dates(model), QStringList{u"昨天"_s});
}
