/*
 * Drives the habits page controller as its screen would and checks both what the page shows and
 * what reaches the store. Changes go in through the store, the sync service or the page's own
 * calls; the page then updates its card models, week strip and summary, which the tests read back
 * through model roles and getters. The tests share a fixture whose clock can be moved, so that
 * midnight, a new week and a change of zone can be played through. Data set directly must be
 * followed by a notification before the page is read.
 */
#include "habit_fixtures.h"
#include "habits/habits_page_controller.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/qt_printers.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
const QString todayKey = u"2024-03-05"_s;

// The order of the members matters: `sync` is built from `secrets`, and `cardsTester` from the
// page's model, so each must come after what it uses. Destruction runs the other way round, so the
// page goes before the sync service it points to.
class HabitsPageTest : public StoreFixture {
protected:
    HabitsPageTest()
    {
        page.setStore(store.get());
        page.setSync(&sync);
    }

    // Replaces the whole list, so a loop can call it again to start from a fresh habit with the
    // same id. The closing _changed() announces the replacement as one change.
    void seed(QList<Habit> habits)
    {
        store->mutableData().habits = std::move(habits);
        store->_changed();
    }

    // Dropping the partner after pairing leaves the state of being paired without data. The
    // listeners are told last, so that the page reads the final state.
    void pair(QList<Habit> partnerHabits, bool withPartnerData = true)
    {
        pairWith(sync, {.habits = std::move(partnerHabits)}, u"小雨"_s, false);
        if (!withPartnerData)
            sync.partner.reset();
        sync.notifyListeners();
    }

    // An unknown id makes value() throw, so a lost habit fails the test and is not mistaken for a
    // day without a record.
    [[nodiscard]] std::optional<HabitStatus> recordOn(const QString& id, const QString& key) const
    {
        return habitRecordOn(store->habitById(id).value(), key);
    }

    [[nodiscard]] QVariant cardRole(HabitCardModel& model, int row, HabitCardModel::Role role) const
    {
        return model.data(model.index(row), role);
    }

    // Reads the rows as a view would, so it covers the cards handed out so far and not necessarily
    // all habits.
    [[nodiscard]] QStringList cardNames(HabitCardModel& model) const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(cardRole(model, row, HabitCardModel::NameRole).toString());
        return names;
    }

    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    HabitsPageController page;
    // Watches the model during the whole test and aborts as soon as a signal or an index breaks
    // the rules of QAbstractItemModel, even where no expectation looks.
    QAbstractItemModelTester cardsTester{page.cards(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Taps pile up over a test and are not cleared between steps, so expectations list all of them
    // so far.
    RecordingHaptics haptics;
};

} // namespace

TEST_F(HabitsPageTest, CardsFollowTheDisplayOrderWithThisWeeksStrip)
{
    Habit timed = habitWith({{"2024-03-04", done}, {"2024-03-05", miss}, {"2024-03-07", done}}, u"a"_s, u"晚上读书"_s);
    timed.time = u"21:00"_s;
    seed({habitWith({}, u"b"_s, u"喝水"_s), timed});

    EXPECT_FALSE(page.empty());
    EXPECT_EQ(cardNames(*page.cards()), (QStringList{u"晚上读书"_s, u"喝水"_s}));
    // The strip runs from Monday the 4th to Sunday the 10th. Wednesday has no record and is still
    // ahead, so it is neutral; Thursday is ahead too, but its record shows and counts. Monday and
    // Thursday make the 2/7 below.
    EXPECT_EQ(cardRole(*page.cards(), 0, HabitCardModel::MarksRole).toStringList(),
              (QStringList{u"done"_s, u"missed"_s, u"neutral"_s, u"done"_s, u"neutral"_s, u"neutral"_s, u"neutral"_s}));
    // This habit has no records at all: on an own card a past day without one shows as missed.
    EXPECT_EQ(cardRole(*page.cards(), 1, HabitCardModel::MarksRole).toStringList().first(), u"missed"_s);
    EXPECT_EQ(cardRole(*page.cards(), 0, HabitCardModel::WeekLabelRole).toString(), u"本周 2/7"_s);
    EXPECT_EQ(page.weekDayKeys().first(), u"2024-03-04"_s);
    EXPECT_EQ(page.weekDayKeys().last(), u"2024-03-10"_s);
    EXPECT_EQ(page.todayIndex(), 1);
    // Two habits with seven days each give 14 slots, of which the first habit fills two and the
    // second none.
    EXPECT_EQ(page.weekSummaryText(), u"本周打卡 2/14"_s);
    EXPECT_FALSE(page.weekComplete());
}

TEST_F(HabitsPageTest, WithoutHabitsThePageIsEmptyAndCountsNothing)
{
    EXPECT_TRUE(page.empty());
    // With no slots the progress must come out as 0 and not as a division by zero, and 0 of 0 must
    // not pass for a complete week.
    EXPECT_EQ(page.weekSummaryText(), u"本周打卡 0/0"_s);
    EXPECT_DOUBLE_EQ(page.weekProgress(), 0.0);
    EXPECT_FALSE(page.weekComplete());
}

// A tick on the plan tab, or an entry in another tab, costs the habits page nothing.
TEST_F(HabitsPageTest, OnlyChangesOfHabitsRebuildThePage)
{
    store->addHabit(u"跑步"_s, u"3E6B4F"_s);
    const QString taskId = store->addTask(todayKey, u"买菜"_s).id;
    // Created after the habit and the task are added, so those changes are not in its count.
    QSignalSpy rebuilt(&page, &HabitsPageController::rebuilt);

    store->setTaskDoneOn(taskId, today(), true);
    store->addMilestone(today().addDays(3), u"生日"_s);
    store->saveJournal(today(), {}, u"晴"_s, std::nullopt);
    EXPECT_EQ(rebuilt.count(), 0);

    store->setHabitRecord(store->data().habits.first().id, today(), HabitStatus::done);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(page.weekSummaryText(), u"本周打卡 1/7"_s);
}

TEST_F(HabitsPageTest, ACardStaysItsRowWhileItsDaysChange)
{
    seed({habitWith({}, u"a"_s), habitWith({}, u"b"_s, u"喝水"_s)});
    QSignalSpy removed(page.cards(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(page.cards(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(page.cards(), &QAbstractItemModel::dataChanged);

    EXPECT_EQ(page.tapDay(u"b"_s, todayKey), todayKey);

    // A removal or a reset would make a view drop and rebuild its cards. The tap has to arrive as
    // a single dataChanged for row 1, where the second habit stands.
    EXPECT_EQ(removed.count() + reset.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toModelIndex().row(), 1);
    EXPECT_TRUE(cardRole(*page.cards(), 1, HabitCardModel::TodayDoneRole).toBool());
}

TEST_F(HabitsPageTest, TappingADayStepsDoneMissedNoneAndOnlyTheCheckInCelebrates)
{
    seed({habitWith({})});
    // Starting without a record, the same cell goes to done, to missed and back to none. The lists
    // of taps are cumulative: the check-in adds nothing, the two later steps add one "light" each.
    const struct {
        bool celebrates;
        std::optional<HabitStatus> after;
        std::vector<std::string> haptics;
    } steps[] = {
        {true, HabitStatus::done, {}},
        {false, HabitStatus::miss, {"light"}},
        {false, std::nullopt, {"light", "light"}},
    };
    for (const auto& step : steps) {
        // tapDay returns the key of the day it checked in, and an empty string when there is
        // nothing to celebrate.
        EXPECT_EQ(!page.tapDay(u"h1"_s, u"2024-03-09"_s).isEmpty(), step.celebrates); // a future day steps too
        EXPECT_EQ(recordOn(u"h1"_s, u"2024-03-09"_s), step.after);
        EXPECT_EQ(haptics.taps, step.haptics);
    }
}

TEST_F(HabitsPageTest, UndoingACheckInOfAPastDayShowsItMissedAgain)
{
    seed({habitWith({})});
    ASSERT_EQ(page.tapDay(u"h1"_s, u"2024-03-04"_s), u"2024-03-04"_s);
    EXPECT_EQ(cardRole(*page.cards(), 0, HabitCardModel::MarksRole).toStringList().first(), u"done"_s);

    page.undoCheckIn(u"h1"_s, u"2024-03-04"_s);

    // Undo takes the record away, where a second tap would have stored a miss. The card still
    // reads missed, because that is how a past day without a record is shown.
    EXPECT_EQ(recordOn(u"h1"_s, u"2024-03-04"_s), std::nullopt);
    EXPECT_EQ(cardRole(*page.cards(), 0, HabitCardModel::MarksRole).toStringList().first(), u"missed"_s);
}

TEST_F(HabitsPageTest, ABurningCardsCellsChangeNothing)
{
    seed({habitWith({})});
    // The third argument marks the card as burning: the tap is felt, but it returns no key and
    // writes no record.
    EXPECT_EQ(page.tapDay(u"h1"_s, todayKey, true), QString());
    EXPECT_EQ(recordOn(u"h1"_s, todayKey), std::nullopt);
    EXPECT_EQ(haptics.taps, std::vector<std::string>{"light"});
}

TEST_F(HabitsPageTest, ThePillChecksInTodayOnlyWhileItIsNotDone)
{
    // Checking in from the pill takes the same step as a tap on the cell: no record becomes done,
    // while a miss is merely cleared and so does not celebrate. A day already done is left alone,
    // where a tap would turn it into a miss.
    struct Case {
        const char* name;
        std::optional<HabitStatus> before;
        QStringList pill;
        bool celebrates;
        std::optional<HabitStatus> after;
    } cases[] = {
        {"no record", std::nullopt, {u"edit"_s, u"checkIn"_s, u"delete"_s}, true, HabitStatus::done},
        {"missed", HabitStatus::miss, {u"edit"_s, u"checkIn"_s, u"delete"_s}, false, std::nullopt},
        {"done", HabitStatus::done, {u"edit"_s, u"delete"_s}, false, HabitStatus::done},
    };
    for (const Case& c : cases) {
        Habit habit = habitWith({});
        if (c.before)
            habit.records.insert(todayKey, *c.before);
        seed({habit});
        EXPECT_EQ(page.pillActions(u"h1"_s), c.pill) << c.name;
        EXPECT_EQ(page.checkInToday(u"h1"_s), c.celebrates) << c.name;
        EXPECT_EQ(recordOn(u"h1"_s, todayKey), c.after) << c.name;
    }
    // An id without a habit gives an empty pill.
    EXPECT_EQ(page.pillActions(u"gone"_s), QStringList());
}

TEST_F(HabitsPageTest, NamesTakenByAnotherHabitAreRefused)
{
    seed({habitWith({}, u"a"_s, u"跑步"_s), habitWith({}, u"b"_s, u"喝水"_s)});
    EXPECT_TRUE(page.nameTaken(u"跑步"_s));
    EXPECT_FALSE(page.nameTaken(u"读书"_s));
    // The habit being edited is left out of the comparison, so that it can be saved without a new
    // name.
    EXPECT_FALSE(page.nameTakenByOther(u"a"_s, u"跑步"_s)); // its own name
    EXPECT_TRUE(page.nameTakenByOther(u"a"_s, u"喝水"_s));
}

TEST_F(HabitsPageTest, CreatingAndEditingGoThroughTheStore)
{
    seed({habitWith({}, u"a"_s, u"跑步"_s)});
    page.addHabit(u"  读书 "_s, u"789262"_s, u"21:30"_s, true);
    ASSERT_EQ(page.cards()->count(), 2);
    // A new habit goes to the front of the stored list, so first() is the one just added. Its name
    // has lost the surrounding spaces.
    const Habit added = store->data().habits.first();
    EXPECT_EQ(added.name, u"读书"_s);
    EXPECT_EQ(added.color, u"789262"_s);
    EXPECT_EQ(added.time, u"21:30"_s);
    EXPECT_TRUE(added.remind);

    // An empty time clears the stored one; it does not mean "leave as it is".
    page.updateHabit(added.id, u"夜读"_s, u"1685A9"_s, QString(), false);
    const Habit edited = store->habitById(added.id).value();
    EXPECT_EQ(edited.name, u"夜读"_s);
    EXPECT_EQ(edited.color, u"1685A9"_s);
    EXPECT_TRUE(edited.time.isEmpty());
    EXPECT_FALSE(edited.remind);

    page.deleteHabit(added.id);
    EXPECT_EQ(cardNames(*page.cards()), QStringList{u"跑步"_s});
}

TEST_F(HabitsPageTest, DraggingTheFirstCardBelowTheSecondReordersByDisplayPosition)
{
    seed({habitWith({}, u"a"_s, u"一"_s), habitWith({}, u"b"_s, u"二"_s), habitWith({}, u"c"_s, u"三"_s)});
    // The second argument is the position the card ends up at, not the gap it is dropped into: 0
    // to 1 swaps the first two, where "insert before 1" would change nothing.
    page.reorder(0, 1);
    EXPECT_EQ(cardNames(*page.cards()), (QStringList{u"二"_s, u"一"_s, u"三"_s}));
}

TEST_F(HabitsPageTest, WeekSummaryIsCompleteWhenEverySlotIsDone)
{
    Habit habit = habitWith({});
    // The keys include the days still ahead, whose records count as well; without them this
    // Tuesday could reach no more than 2/7.
    for (const QString& key : page.weekDayKeys())
        habit.records.insert(key, HabitStatus::done);
    seed({habit});
    EXPECT_EQ(page.weekSummaryText(), u"本周打卡 7/7"_s);
    EXPECT_TRUE(page.weekComplete());
    EXPECT_DOUBLE_EQ(page.weekProgress(), 1.0);
}

// A long list holds cards for the first habits only, a batch more at each ask; the week summary
// and the reorder positions still take every habit.
TEST_F(HabitsPageTest, CardsComeInBatchesWhileTheSummaryCountsEveryHabit)
{
    // The five extra habits leave the last batch partly filled, so the limit has to stop at the
    // number of habits.
    constexpr int habits = 2 * HabitsPageController::cardBatch + 5;
    QList<Habit> many;
    for (int i = 0; i < habits; ++i)
        many.append(habitWith({{"2024-03-04", done}}, u"h%1"_s.arg(i), u"习惯%1"_s.arg(i)));
    seed(many);
    QSignalSpy limitChanged(&page, &HabitsPageController::cardLimitChanged);
    EXPECT_EQ(page.habitCount(), habits);
    EXPECT_EQ(page.weekSummaryText(), u"本周打卡 %1/%2"_s.arg(habits).arg(7 * habits));

    // The count is checked before each ask. With a batch of B the cards go B, 2B, 2B + 5 and stay
    // there, so of the four asks only the first two raise the limit.
    for (const int cards : {HabitsPageController::cardBatch, 2 * HabitsPageController::cardBatch, habits, habits}) {
        EXPECT_EQ(page.cards()->count(), cards);
        page.takeMoreCards();
    }
    EXPECT_EQ(limitChanged.size(), 2) << "no more batches once every habit has its card";

    const QString last = cardRole(*page.cards(), habits - 1, HabitCardModel::NameRole).toString();
    // The name is read before the move, since afterwards another habit stands in the last row.
    page.reorder(habits - 1, 0);
    EXPECT_EQ(cardRole(*page.cards(), 0, HabitCardModel::NameRole).toString(), last);
}

TEST_F(HabitsPageTest, ThePartnersHabitsShowOnlyWhilePairedAndPresent)
{
    EXPECT_FALSE(page.partnerSectionShown());
    // The section needs three things at once: being paired, having the partner's data, and at
    // least one habit in it. The steps up to the first ASSERT_TRUE add them one after the other.
    pair({}, false);
    EXPECT_FALSE(page.partnerSectionShown()) << "paired, no partner data yet";
    pair({});
    EXPECT_FALSE(page.partnerSectionShown()) << "the partner has no habits";

    // The markup in the name has to come out of the model unchanged, as ordinary characters.
    Habit late = habitWith({{"2024-03-05", miss}}, u"p2"_s, u"<b>早睡</b>"_s);
    late.time = u"07:00"_s;
    pair({habitWith({}, u"p1"_s, u"散步"_s), late});
    ASSERT_TRUE(page.partnerSectionShown());
    EXPECT_EQ(page.partnerHeader(), u"小雨 的习惯"_s);
    // Stored order, not display order (which would put the timed habit first).
    EXPECT_EQ(cardNames(*page.partnerCards()), (QStringList{u"散步"_s, u"<b>早睡</b>"_s}));
    // A past day without a record stays neutral on the partner's card.
    EXPECT_EQ(cardRole(*page.partnerCards(), 0, HabitCardModel::MarksRole).toStringList().first(), u"neutral"_s);
    EXPECT_EQ(cardRole(*page.partnerCards(), 1, HabitCardModel::MarksRole).toStringList().at(1), u"missed"_s);

    EXPECT_TRUE(page.partnerUnverified()) << "a part nothing proves, as an older partner device sends it";
    // Setting the flag tells nobody; the page is read again after the notification.
    sync.partner->verified = true;
    sync.notifyListeners();
    EXPECT_FALSE(page.partnerUnverified());

    // The partner's data is still there, so the status alone must hide the section.
    sync.status = CoupleStatus::unbound;
    sync.notifyListeners();
    EXPECT_FALSE(page.partnerSectionShown());
}

// The partner's habits come in batches as the own ones do, in the partner's stored order.
TEST_F(HabitsPageTest, ThePartnersCardsComeInBatches)
{
    constexpr int habits = HabitsPageController::cardBatch + 5;
    QList<Habit> many;
    for (int i = 0; i < habits; ++i)
        many.append(habitWith({}, u"p%1"_s.arg(i), u"习惯%1"_s.arg(i)));
    pair(many);
    EXPECT_EQ(page.partnerHabitCount(), habits);
    // With a batch of B the counts are B, B + 5 and again B + 5: asking once all cards are there
    // adds nothing.
    for (const int cards : {HabitsPageController::cardBatch, habits, habits}) {
        EXPECT_EQ(page.partnerCards()->count(), cards);
        page.takeMorePartnerCards();
    }
    EXPECT_EQ(cardRole(*page.partnerCards(), habits - 1, HabitCardModel::NameRole).toString(),
              u"习惯%1"_s.arg(habits - 1));
}

TEST_F(HabitsPageTest, TheStripFollowsEachTurnOfTheDayAndChecksInOnTheNewDay)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        // The day is set before the habit is seeded and turned afterwards, so that the page has to
        // notice the turn itself. Seeding again removes the record left by the previous turn.
        days.startAt(turn.before);
        seed({habitWith({})});
        turn.turn(days);

        const QString newKey = dateKey(turn.after);
        // Qt numbers the weekdays from 1 for Monday to 7 for Sunday, so the index runs from 0 to
        // 6.
        EXPECT_EQ(page.todayIndex(), turn.after.dayOfWeek() - 1) << turn.name;
        EXPECT_EQ(page.weekDayKeys().value(page.todayIndex()), newKey) << turn.name;
        EXPECT_EQ(page.tapDay(u"h1"_s, newKey), newKey) << turn.name;
        EXPECT_EQ(recordOn(u"h1"_s, newKey), done) << turn.name;
        EXPECT_EQ(recordOn(u"h1"_s, todayKey), std::nullopt) << turn.name;
    }
}

// Past midnight, before the strip has heard of the new day (the machine is slow to tell of its
// wake): the cell shown as today still means today, and the undo offered is that day's.
TEST_F(HabitsPageTest, ATapOnTheCellShownAsTodayAfterMidnightChecksInTheNewDay)
{
    struct Case {
        const char* name;
        QDateTime before;
        QDateTime after;
        QString firstOfWeek; // of the strip once it has moved
    } cases[] = {
        {"within the week", shanghaiTime(2024, 3, 5, 23, 59), shanghaiTime(2024, 3, 6, 0, 1), u"2024-03-04"_s},
        {"into a new week", shanghaiTime(2024, 3, 10, 23, 59), shanghaiTime(2024, 3, 11, 0, 1), u"2024-03-11"_s},
    };
    for (const Case& c : cases) {
        days.startAt(c.before);
        seed({habitWith({})});
        // The key has to be taken before the clock moves, as it stands for the cell the user still
        // sees.
        const QString shownToday = page.weekDayKeys().value(page.todayIndex());
        clock.clock().setNow(c.after);

        // In the first case the tap passes 2024-03-05 and gets 2024-03-06 back. It also brings the
        // strip up to date: in the second case today goes from the last cell of one week to the
        // first of the next.
        const QString checked = page.tapDay(u"h1"_s, shownToday);

        EXPECT_EQ(checked, dateKey(c.after.date())) << c.name;
        EXPECT_EQ(recordOn(u"h1"_s, checked), done) << c.name;
        EXPECT_EQ(recordOn(u"h1"_s, shownToday), std::nullopt) << c.name;
        EXPECT_EQ(page.weekDayKeys().first(), c.firstOfWeek) << c.name;
        EXPECT_EQ(page.weekDayKeys().value(page.todayIndex()), checked) << c.name;
        EXPECT_TRUE(cardRole(*page.cards(), 0, HabitCardModel::TodayDoneRole).toBool()) << c.name;
    }
}

TEST_F(HabitsPageTest, ThePillChecksInTheNewDayPastMidnight)
{
    seed({habitWith({})});
    clock.clock().setNow(shanghaiTime(2024, 3, 6, 0, 1));
    // Nothing has told the page of the new day, so the check-in has to ask the clock for it; index
    // 2 is Wednesday.
    EXPECT_TRUE(page.checkInToday(u"h1"_s));
    EXPECT_EQ(recordOn(u"h1"_s, u"2024-03-06"_s), done);
    EXPECT_EQ(page.todayIndex(), 2);
}

// Made just after Wednesday's midnight in Berlin is made late on Tuesday in London: set there on
// the same day, the card counts that Tuesday without a record as missed.
TEST_F(HabitsPageTest, AZoneSetOnTheSameDayMovesTheDayTheHabitWasMadeOn)
{
    // The id carries the moment the habit was made, as microseconds since the epoch in base 36
    // with a short tail. Half past midnight in Berlin on the 6th is 23:30 on the 5th in London.
    const QString madeWednesday
        = QString::number(berlinTime(2024, 3, 6, 0, 30).toMSecsSinceEpoch() * 1000, 36) + u"1x7q"_s;
    days.startAt(berlinTime(2024, 3, 7, 12));
    seed({habitWith({}, madeWednesday)});
    const auto marks = [this] { return cardRole(*page.cards(), 0, HabitCardModel::MarksRole).toStringList(); };
    // Today is Thursday the 7th. Monday and Tuesday lie before the habit was made and stay
    // neutral, Wednesday has passed without a record, and today is still open.
    ASSERT_EQ(marks().mid(0, 4), (QStringList{u"neutral"_s, u"neutral"_s, u"missed"_s, u"neutral"_s}));

    // Noon in Berlin is 11:00 in London, so the date stays the same and the page cannot rely on a
    // new day to work out the marks again.
    days.moveToZone(QTimeZone("Europe/London"));

    EXPECT_EQ(page.weekDayKeys().value(page.todayIndex()), u"2024-03-07"_s);
    EXPECT_EQ(marks().mid(0, 4), (QStringList{u"neutral"_s, u"missed"_s, u"missed"_s, u"neutral"_s}));
}
