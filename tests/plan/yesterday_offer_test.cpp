#include "plan/yesterday_offer.h"

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/store_fixture.h"
#include "support/wait_until.h"
#include "util/dates.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05; yesterday is the 4th.
const QString yesterdayKey = u"2024-03-04"_s;

PlanTask task(const QString& id, QString date = yesterdayKey)
{
    return PlanTask{.id = id, .title = id, .date = std::move(date)};
}

class YesterdayOfferTest : public StoreFixture {
protected:
    void seed(QList<PlanTask> tasks)
    {
        store->mutableData().tasks = std::move(tasks);
        store->_changed();
    }

    bool claim() { return QCoro::waitFor(YesterdayOffer::claim(*prefs, *store, today())); }
    QString lastOffer() const { return prefs->text(u"lm2_suggest_date"_s).valueOr(u"(none)"_s); }
};

QStringList idsOf(const QList<PlanTask>& tasks)
{
    QStringList ids;
    for (const PlanTask& t : tasks)
        ids.append(t.id);
    return ids;
}

} // namespace

TEST_F(YesterdayOfferTest, OffersOnlyYesterdaysUndoneOneOffTasksInTheDaysOrder)
{
    PlanTask done = task(u"done"_s);
    done.done = true;
    PlanTask archived = task(u"archived"_s);
    archived.archived = true;
    PlanTask repeating = task(u"daily"_s);
    repeating.repeatMode = TaskRepeatMode::daily;
    PlanTask starred = task(u"starred"_s);
    starred.starred = true;
    seed({task(u"plain"_s), done, archived, repeating, starred, task(u"today"_s, u"2024-03-05"_s),
          task(u"two-days-ago"_s, u"2024-03-03"_s), task(u"undated"_s, {})});
    EXPECT_EQ(idsOf(YesterdayOffer::candidates(*store, today())), (QStringList{u"starred"_s, u"plain"_s}));
}

TEST_F(YesterdayOfferTest, OffersOnceADayAndOnlyWhenThereIsSomethingToOffer)
{
    const struct Case {
        const char* name;
        QList<PlanTask> tasks;
        QString before;
        bool offered;
        QString after;
    } cases[] = {
        {"first start of the day", {task(u"a"_s)}, u"(none)"_s, true, u"2024-03-05"_s},
        {"offered yesterday", {task(u"a"_s)}, u"2024-03-04"_s, true, u"2024-03-05"_s},
        {"already offered today", {task(u"a"_s)}, u"2024-03-05"_s, false, u"2024-03-05"_s},
        {"nothing left yesterday", {task(u"t"_s, u"2024-03-05"_s)}, u"2024-03-01"_s, false, u"2024-03-01"_s},
        {"nothing at all", {}, u"(none)"_s, false, u"(none)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before == u"(none)"_s)
            prefs->remove(u"lm2_suggest_date"_s).waitForFinished();
        else
            prefs->setText(u"lm2_suggest_date"_s, c.before).waitForFinished();
        seed(c.tasks);
        EXPECT_EQ(claim(), c.offered);
        EXPECT_EQ(lastOffer(), c.after);
    }
    // A new process on the same day does not offer again.
    seed({task(u"a"_s)});
    ASSERT_TRUE(claim());
    reopen();
    seed({task(u"a"_s)});
    EXPECT_FALSE(claim());
}

// Just after midnight following the night the clocks go forward, 24 hours ago is two dates back.
TEST_F(YesterdayOfferTest, YesterdayIsTheCalendarDayBefore)
{
    seed({task(u"sunday"_s, u"2026-03-29"_s), task(u"saturday"_s, u"2026-03-28"_s)});
    ManualClock berlin(QDateTime(QDate(2026, 3, 30), QTime(0, 30), QTimeZone("Europe/Berlin")));
    Clock::setCurrent(&berlin);
    const QList<PlanTask> offered = YesterdayOffer::candidates(*store, today());
    Clock::setCurrent(&clock.clock());
    EXPECT_EQ(idsOf(offered), QStringList{u"sunday"_s});
}

TEST_F(YesterdayOfferTest, TheDialogMovesTheTickedCandidatesToToday)
{
    seed({task(u"a"_s), task(u"b"_s), task(u"c"_s)});
    YesterdayDialogController dialog;
    dialog.setStore(store.get());
    EXPECT_EQ(dialog.title(), u"昨天还有 3 项没完成"_s);
    EXPECT_EQ(dialog.hint(), u"勾选后移到今天（3月5日）"_s);
    EXPECT_EQ(dialog.selectedIds(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));

    for (const QString& id : {u"a"_s, u"b"_s, u"c"_s})
        dialog.setSelected(id, false);
    EXPECT_FALSE(dialog.canMove());
    EXPECT_FALSE(dialog.moveSelected());
    dialog.setSelected(u"c"_s, true);
    dialog.setSelected(u"unknown"_s, true);
    EXPECT_EQ(dialog.selectedIds(), QStringList{u"c"_s});
    EXPECT_TRUE(dialog.canMove());

    EXPECT_TRUE(dialog.moveSelected());
    EXPECT_EQ(store->taskById(u"c"_s)->date, u"2024-03-05"_s);
    EXPECT_EQ(store->taskById(u"a"_s)->date, yesterdayKey);
}

// The dialog left open while the day turns keeps what it offered and what was ticked; its title
// names the candidates' day by its date and the move goes to the new today.
TEST_F(YesterdayOfferTest, TheOpenDialogKeepsItsChoiceAcrossTheTurnOfTheDayAndMovesToTheNewToday)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        days.startAt(turn.before);
        seed({task(u"a"_s), task(u"b"_s), task(u"today"_s, u"2024-03-05"_s)});
        YesterdayDialogController dialog;
        dialog.setStore(store.get());
        dialog.setSelected(u"b"_s, false);
        ASSERT_EQ(dialog.title(), u"昨天还有 2 项没完成"_s);

        turn.turn(days);

        EXPECT_EQ(dialog.candidates()->ids(), (QStringList{u"a"_s, u"b"_s}));
        EXPECT_EQ(dialog.selectedIds(), QStringList{u"a"_s});
        EXPECT_EQ(dialog.title(), u"3月4日还有 2 项没完成"_s);
        EXPECT_EQ(dialog.hint(), u"勾选后移到今天（"_s + monthDay(turn.after) + u"）"_s);
        ASSERT_TRUE(dialog.moveSelected());
        EXPECT_EQ(store->taskById(u"a"_s)->date, dateKey(turn.after));
        EXPECT_EQ(store->taskById(u"b"_s)->date, yesterdayKey);
    }
}

// The program's desk opens one dialog at a time. The day turns twice under the open one (a
// midnight, then a wake a day later): no second dialog stacks on it; once it closes, the next
// offers what is yesterday's by then, under that name, and closing that one opens nothing more.
TEST_F(YesterdayOfferTest, TheDeskShowsOneDialogAtATimeAndThenTheDayThatIsYesterdayByThen)
{
    std::vector<std::unique_ptr<YesterdayDialogController>> shown;
    YesterdayOfferDesk desk(*prefs, *store, [] { return true; });
    QObject::connect(&desk, &YesterdayOfferDesk::due, [&] {
        shown.push_back(std::make_unique<YesterdayDialogController>());
        shown.back()->setStore(store.get());
    });
    const auto settled = [&](std::size_t count) {
        return waitUntil([&] { return shown.size() >= count; }, std::chrono::seconds(20)) && shown.size() == count;
    };
    days.startAt(berlinTime(2024, 3, 5, 23, 50));
    seed({task(u"a"_s), task(u"tuesday"_s, u"2024-03-05"_s), task(u"wednesday"_s, u"2024-03-06"_s)});
    QCoro::waitFor(desk.look());
    ASSERT_TRUE(settled(1));
    ASSERT_EQ(shown.front()->title(), u"昨天还有 1 项没完成"_s);

    days.runUntil(berlinTime(2024, 3, 6, 0, 0, 1));
    QCoro::waitFor(desk.look());
    days.wakeAt(berlinTime(2024, 3, 7, 8));
    QCoro::waitFor(desk.look());
    EXPECT_TRUE(settled(1)) << "no dialog over the open one";
    EXPECT_EQ(shown.front()->title(), u"3月4日还有 1 项没完成"_s);

    shown.front().reset();
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(shown.back()->title(), u"昨天还有 1 项没完成"_s);
    EXPECT_EQ(shown.back()->candidates()->ids(), QStringList{u"wednesday"_s});
    EXPECT_EQ(lastOffer(), u"2024-03-07"_s);

    shown.back().reset();
    QCoro::waitFor(desk.look());
    EXPECT_TRUE(settled(2));
}

// A look while no home shell is there to show the dialog makes no offer and leaves the day
// unclaimed, so the look once the shell is there still offers it.
TEST_F(YesterdayOfferTest, TheDeskClaimsTheDayOnlyWhenItsDialogCanShow)
{
    bool shellShown = false;
    int dueCount = 0;
    YesterdayOfferDesk desk(*prefs, *store, [&] { return shellShown; });
    QObject::connect(&desk, &YesterdayOfferDesk::due, [&] { ++dueCount; });
    seed({task(u"a"_s)});

    QCoro::waitFor(desk.look());
    EXPECT_EQ(dueCount, 0);
    EXPECT_EQ(lastOffer(), u"(none)"_s);

    shellShown = true;
    QCoro::waitFor(desk.look());
    EXPECT_EQ(dueCount, 1);
    EXPECT_EQ(lastOffer(), dateKey(today()));
}
