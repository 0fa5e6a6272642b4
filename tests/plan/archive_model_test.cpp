/*
 * Checks how archived tasks are picked from the store's data and how archived messages become the
 * fields a page shows. The functions are static and take their data and today's date as arguments;
 * the tests also pin the clock to a Shanghai time, so the expected day names hold wherever they
 * run.
 */
#include "plan/archive_model.h"

#include "support/scoped_clock.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Milliseconds since the epoch, the unit in which an entry's createdAt is stored.
qint64 shanghaiMs(int y, int m, int d, int h) { return shanghaiTime(y, m, d, h).toMSecsSinceEpoch(); }

} // namespace

TEST(ArchiveModel, ArchivedTasksKeepTheStoresOrder)
{
    AppData data;
    // The ids are in neither rising nor falling order, so sorting the result would show.
    for (const auto& [id, archived] : {std::pair{u"c"_s, true}, {u"a"_s, false}, {u"b"_s, true}, {u"d"_s, true}})
        data.tasks.append(PlanTask{.id = id, .title = id, .archived = archived});
    QStringList ids;
    for (const PlanTask& task : ArchiveModel::archivedTasks(data))
        ids.append(task.id);
    EXPECT_EQ(ids, (QStringList{u"c"_s, u"b"_s, u"d"_s}));
}

TEST(ArchiveModel, AMessageIsDatedByWhenItWasSent)
{
    // At ten past midnight a message sent 70 minutes ago is already yesterday's: the calendar day
    // counts, not the hours passed.
    const ScopedClock clock(shanghaiTime(2024, 3, 5, 0, 10));
    const QDate today(2024, 3, 5);
    struct Case {
        const char* name;
        QJsonValue createdAt;
        QString expected;
    };
    // A value that is not a positive whole number gives no date. The text row holds the digits of
    // midnight on 5 March in Shanghai, which as a number would read as today.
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
        EXPECT_EQ(ArchiveModel::archiveDate(c.createdAt, today), c.expected) << c.name;
}

TEST(ArchiveModel, EveryPartOfAnEntryIsShownAsText)
{
    const ScopedClock clock(shanghaiTime(2024, 3, 5, 9));
    const QJsonObject entry{{u"id"_s, 42},
                            {u"sender"_s, QJsonValue::Null},
                            {u"text"_s, u"<b>晚安</b>"_s},
                            {u"createdAt"_s, double(shanghaiMs(2024, 3, 5, 8))},
                            {u"archivedAt"_s, 1}};
    // A numeric id becomes text, a null sender becomes empty, and markup passes through unchanged.
    // The date comes from createdAt, not archivedAt.
    const QVariantMap shown = ArchiveModel::messageEntry(entry, QDate(2024, 3, 5));
    EXPECT_EQ(shown.value(u"messageId"_s).toString(), u"42"_s);
    EXPECT_EQ(shown.value(u"sender"_s).toString(), QString());
    EXPECT_EQ(shown.value(u"text"_s).toString(), u"<b>晚安</b>"_s);
    EXPECT_EQ(shown.value(u"date"_s).toString(), u"今天"_s);
    const QVariantMap bare = ArchiveModel::messageEntry({{u"text"_s, QJsonArray{1}}}, QDate(2024, 3, 5));
    EXPECT_EQ(bare.value(u"text"_s).toString(), QString());
    EXPECT_EQ(bare.value(u"date"_s).toString(), QString());
}
