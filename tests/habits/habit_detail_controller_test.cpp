/*
 * Drives HabitDetailController as its page would, with an AppStore for the user's own habits and a
 * SyncService for the partner's. Tests seed the habits, bind the controller with open(), then
 * compare titles, statistics, record list and heatmap. Time is under the tests' control: a set
 * clock decides what today is, and manual timers run the wait that clears a selection.
 */
#include "habit_fixtures.h"
#include "habits/habit_detail_controller.h"
#include "support/manual_timers.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/qt_printers.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
class HabitDetailTest : public StoreFixture {
protected:
    // The id comes last, when the sources and the owner that decide where it is looked up are
    // already set.
    void open(const QString& id, bool partner = false)
    {
        detail.setStore(store.get());
        detail.setSync(&sync);
        detail.setPartner(partner);
        detail.setHabitId(id);
    }

    // Replacing the habits directly bypasses the store's own operations, so the change has to be
    // announced by hand for the controller to follow it.
    void seed(QList<Habit> habits)
    {
        store->mutableData().habits = std::move(habits);
        store->_changed();
    }

    [[nodiscard]] QStringList statTexts() const
    {
        QStringList texts;
        for (const QVariant& cell : detail.statCells()) {
            const QVariantMap map = cell.toMap();
            texts.append(map.value(u"label"_s).toString() + u" "_s + map.value(u"value"_s).toString());
        }
        return texts;
    }

    [[nodiscard]] QStringList recordLabels()
    {
        QStringList labels;
        HabitRecordModel& model = *detail.records();
        for (int row = 0; row < model.rowCount(); ++row) {
            labels.append(model.data(model.index(row), HabitRecordModel::LabelRole).toString() + u" "_s
                          + model.data(model.index(row), HabitRecordModel::StateTextRole).toString());
        }
        return labels;
    }

    // Order matters here: sync uses secrets, detail uses timers, and the tester needs the model of
    // detail. The store and preferences must exist before these initializers run, so SetUp() would
    // be too late to create them.
    ManualTimers timers;
    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    HabitDetailController detail{timers};
    // The tester watches the record model through each test and aborts on a breach of the item
    // model rules, such as a wrong row signal.
    QAbstractItemModelTester recordsTester{detail.records(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    RecordingHaptics haptics;
};

} // namespace

TEST_F(HabitDetailTest, AHabitWithoutRecordsCountsZeroEverywhere)
{
    seed({habitWith({})});
    open(u"h1"_s);
    EXPECT_EQ(detail.title(), u"跑步"_s);
    // The completion rate of a habit with no records is 0%, not a division by zero.
    EXPECT_EQ(statTexts(), (QStringList{u"总打卡 0"_s, u"当前连续 0 天"_s, u"最长连续 0 天"_s, u"本月打卡 0"_s,
                                        u"记录天数 0"_s, u"完成率 0%"_s}));
    EXPECT_EQ(detail.historyTitle(), u"全部记录（0）"_s);
    // Column 51 is the current week and row 0 its Monday, so row 1 is today, Tuesday, and row 2 is
    // the first day to come.
    EXPECT_EQ(detail.heatmap().cell(51, 1), HabitHeatmap::Cell::none);
    EXPECT_EQ(detail.heatmap().cell(51, 2), HabitHeatmap::Cell::future);
}

TEST_F(HabitDetailTest, ListsEveryRecordNewestFirstAndFollowsTheStore)
{
    seed({habitWith({{"2023-01-09", done}, {"2024-03-05", done}, {"2024-03-04", miss}, {"2024-02-29", done}})});
    open(u"h1"_s);
    EXPECT_EQ(recordLabels(),
              (QStringList{u"今天 已打卡"_s, u"昨天 错过"_s, u"2024/2/29 已打卡"_s, u"2023/1/9 已打卡"_s}));
    EXPECT_EQ(detail.historyTitle(), u"全部记录（4）"_s);
    // Three of the four records are done, giving 75%. Yesterday's miss limits the current streak
    // to today, and of the done days only 5 March falls in this month.
    EXPECT_EQ(statTexts(), (QStringList{u"总打卡 3"_s, u"当前连续 1 天"_s, u"最长连续 1 天"_s, u"本月打卡 1"_s,
                                        u"记录天数 4"_s, u"完成率 75%"_s}));

    store->cycleHabitRecord(u"h1"_s, QDate(2024, 3, 4)); // miss → no record
    // The new count appears without another open() or seed(): the controller follows the store's
    // own change.
    EXPECT_EQ(detail.historyTitle(), u"全部记录（3）"_s);
}

TEST_F(HabitDetailTest, TheSelectionClearsItselfAfterTheLastSelection)
{
    seed({habitWith({{"2024-03-01", done}, {"2024-03-04", miss}})});
    open(u"h1"_s);
    EXPECT_EQ(detail.heatmapTitle(), u"近一年 · 点格子看日期"_s);

    detail.toggleCell(u"2024-03-01"_s);
    EXPECT_EQ(detail.heatmapTitle(), u"2024年3月1日 · 已打卡"_s);
    timers.advance(3s);
    detail.toggleCell(u"2024-03-04"_s); // a new selection starts the wait again
    EXPECT_EQ(detail.heatmapTitle(), u"昨天 · 错过"_s);
    // Six seconds after the first selection but only three after the second, the selection still
    // stands. It goes at seven, four seconds after the latest choice; without the restart it would
    // have gone at four.
    timers.advance(3s);
    EXPECT_EQ(detail.selectedKey(), u"2024-03-04"_s);
    timers.advance(1s);
    EXPECT_EQ(detail.selectedKey(), QString());
    EXPECT_EQ(detail.heatmapTitle(), u"近一年 · 点格子看日期"_s);
}

TEST_F(HabitDetailTest, TappingTheSelectedCellAgainClearsAtOnce)
{
    seed({habitWith({{"2024-03-01", done}})});
    open(u"h1"_s);
    detail.toggleCell(u"2024-03-01"_s);
    detail.toggleCell(u"2024-03-01"_s);
    EXPECT_EQ(detail.selectedKey(), QString());
    // The pending timer is cancelled with the selection, so it cannot clear a later one too early.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(HabitDetailTest, PickingARecordSelectsItAndFindsItsWeekInTheGrid)
{
    seed({habitWith({{"2024-03-01", done}, {"2022-06-01", done}})});
    open(u"h1"_s);
    // 1 March is the Friday of the week before the current one, hence column 51 - 1 = 50.
    EXPECT_EQ(detail.pickRecord(u"2024-03-01"_s), 50);
    EXPECT_EQ(haptics.taps, std::vector<std::string>{"selection"});
    // Older than the grid: its label shows, the grid does not move.
    EXPECT_EQ(detail.pickRecord(u"2022-06-01"_s), -1);
    EXPECT_EQ(detail.heatmapTitle(), u"2022年6月1日 · 已打卡"_s);
    // Cells are 15 units apart and the point is a cell's middle: x = 757.5 falls in column 50, y =
    // 67.5 in row 4, the Friday.
    EXPECT_EQ(detail.recordedKeyAt(50 * 15 + 7.5, 4 * 15 + 7.5), u"2024-03-01"_s);
}

TEST_F(HabitDetailTest, APartnersHabitComesFromTheCoupleState)
{
    pairWith(sync, {.habits = {habitWith({{"2024-03-05", done}}, u"p1"_s, u"早睡"_s)}}, u"小雨"_s, false);
    // The user's own habit has the same id but no records, so the title and the total of 1 can
    // only come from the partner's data.
    seed({habitWith({}, u"p1"_s, u"我的同号习惯"_s)});
    open(u"p1"_s, true);
    EXPECT_EQ(detail.title(), u"TA 的习惯 · 早睡"_s);
    EXPECT_EQ(detail.stats().total, 1);
}

TEST(HabitDetailDaylightSaving, YesterdayIsTheCalendarDayBeforeAcrossTheClockChange)
{
    // Just after midnight on the first day after the spring change, 24 hours back lands on the
    // evening two days before.
    ScopedClock clock(QDateTime(QDate(2024, 4, 1), QTime(0, 30), QTimeZone("Europe/Berlin")));
    ManualTimers timers;
    AppStore store{AttachmentFiles(QString())};
    store.load(nullptr);
    store.mutableData().habits = {habitWith({{"2024-03-30", done}, {"2024-03-31", done}})};
    store._changed();
    // No sync service is set, as a habit of one's own needs only the store.
    HabitDetailController detail{timers};
    detail.setStore(&store);
    detail.setHabitId(u"h1"_s);
    // Today, 1 April, has no record yet, which does not break the streak: it counts back from
    // yesterday over 31 and 30 March.
    EXPECT_EQ(detail.stats().currentStreak, 2);
    EXPECT_EQ(detail.heatmapTitle(), u"近一年 · 点格子看日期"_s);
    detail.select(u"2024-03-31"_s);
    EXPECT_EQ(detail.heatmapTitle(), u"昨天 · 已打卡"_s);
}

TEST_F(HabitDetailTest, TodayAndYesterdayMoveOnWithEachTurnOfTheDay)
{
    seed({habitWith({{"2024-03-05", done}, {"2024-03-04", done}})});
    open(u"h1"_s);
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        // Each turn starts again from a day on which the two records read as today and yesterday;
        // the assertion below confirms it.
        days.startAt(turn.before);
        ASSERT_EQ(recordLabels(), (QStringList{u"今天 已打卡"_s, u"昨天 已打卡"_s})) << turn.name;
        // Selecting before the turn shows that the selection is kept and its label worked out
        // anew. Nothing in the store changes, so the day's turn alone must refresh everything.
        detail.select(u"2024-03-05"_s);
        turn.turn(days);

        const bool nextDay = turn.after == QDate(2024, 3, 6);
        // When the turn does not lead to 6 March, neither record is near enough for a name, so
        // both appear as dates.
        const QStringList labels = nextDay ? QStringList{u"昨天 已打卡"_s, u"2024/3/4 已打卡"_s}
                                           : QStringList{u"2024/3/5 已打卡"_s, u"2024/3/4 已打卡"_s};
        EXPECT_EQ(recordLabels(), labels) << turn.name;
        EXPECT_EQ(detail.heatmapTitle(), nextDay ? u"昨天 · 已打卡"_s : u"2024年3月5日 · 已打卡"_s) << turn.name;
        // The heatmap's new today is a day to record, no longer one to come; the streak runs to
        // the new yesterday.
        EXPECT_EQ(detail.heatmap().columnOf(dateKey(turn.after)), HabitHeatmap::weeks - 1) << turn.name;
        // Qt numbers weekdays from Monday as 1, while the grid's rows start at 0.
        EXPECT_EQ(detail.heatmap().cell(HabitHeatmap::weeks - 1, turn.after.dayOfWeek() - 1), HabitHeatmap::Cell::none)
            << turn.name;
        // On 6 March the streak covers yesterday and the day before, 5 and 4 March. After any
        // other turn neither the new today nor its yesterday has a record, so it is 0.
        EXPECT_EQ(detail.stats().currentStreak, nextDay ? 2 : 0) << turn.name;
    }
}
