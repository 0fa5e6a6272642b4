/*
 * Checks the month grid's free functions on hand-built journals first, then the card controller
 * that passes the grid to QML, running over a real store and sync service. The grid tests hand in
 * the month, today and the data, so they need no clock. The controller tests depend on the
 * fixture's today, 5 March 2024, and read cells back as variant maps looked up by date key. Data
 * written through mutableData() is followed by _changed(), which lets the controller hear of it
 * before anything is read.
 */
#include "journal/journal_month.h"
#include "journal/journal_month_card_controller.h"

#include "data/app_store.h"
#include "journal_samples.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"
#include "util/dates.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::StringLiterals;

namespace {

// Without an id the entry is the day's first one. Further entries on the same date need an id of
// their own, or they would share a journal key.
JournalEntry entry(QString date, QString id = {}, std::optional<Mood> mood = std::nullopt)
{
    JournalEntry e;
    e.date = std::move(date);
    e.id = std::move(id);
    e.text = u"写了点"_s;
    e.mood = mood;
    return e;
}

// The colour is given as bare hex digits without '#', the way milestones store it; the cells hand
// it out as a real colour.
Milestone milestone(QString id, QString date, QString color, bool featured = true, QString repeat = u"none"_s)
{
    Milestone m;
    m.id = std::move(id);
    m.title = m.id;
    m.date = std::move(date);
    m.color = std::move(color);
    m.featured = featured;
    m.repeat = std::move(repeat);
    return m;
}

// The day numbers of a grid's cells, 0 for blanks.
QList<int> dayNumbers(const QList<MonthCell>& cells)
{
    // Blanks keep their place as 0, so indexOf(day) on the result is the cell's index in the grid.
    QList<int> days;
    for (const MonthCell& cell : cells)
        days << cell.day;
    return days;
}

} // namespace

// Weeks start on Monday, so a cell's column is its index modulo 7. 1 October 2023 is a Sunday: day
// 1 lands in cell 6 and day 31 in cell 6 + 30 = 36.
TEST(JournalMonthGrid, EveryDaySitsInTheColumnOfItsWeekday)
{
    struct Case {
        const char* name;
        QDate month;
        int firstCell;
        int lastCell;
    };
    const Case cases[] = {
        {"starts on a Monday", QDate(2024, 1, 1), 0, 30},
        {"starts on a Sunday", QDate(2023, 10, 1), 6, 36},
        {"31 days from a Saturday", QDate(2025, 3, 1), 5, 35},
        {"February of a leap year from a Thursday", QDate(2024, 2, 1), 3, 31},
    };
    for (const Case& c : cases) {
        // Today is set years after the tested months and the data is empty, so only the layout can
        // differ.
        const QList<MonthCell> cells = monthCells(c.month, QDate(2030, 1, 1), {}, {});
        // Six weeks of seven days, however few rows the month needs.
        ASSERT_EQ(cells.size(), 42) << c.name;
        const QList<int> days = dayNumbers(cells);
        EXPECT_EQ(days.indexOf(1), c.firstCell) << c.name;
        EXPECT_EQ(days.indexOf(c.month.daysInMonth()), c.lastCell) << c.name;
        // Blanks before and after the month both count: February 2024 has 3 in front and 10
        // behind, 42 - 29 = 13.
        EXPECT_EQ(days.count(0), 42 - c.month.daysInMonth()) << c.name;
    }
    // Starting on a Sunday, a 31-day month fills the sixth row with its last two days.
    EXPECT_EQ(dayNumbers(monthCells(QDate(2023, 10, 1), QDate(2030, 1, 1), {}, {})).mid(35, 2), (QList<int>{30, 31}));
}

TEST(JournalMonthGrid, CellsMarkTodayTheSelectionTheFutureMoodsAndMilestones)
{
    // The 2nd and the 4th list their entries in opposite orders. On the 4th the entry without an
    // id comes last, so the expected mood shows that the day's first entry is found by its missing
    // id and not by its place in the list.
    const JournalDays days = JournalDays::of(journalOf({
        entry(u"2024-03-02"_s, {}, std::nullopt),
        entry(u"2024-03-02"_s, u"b"_s, Mood::calm),
        entry(u"2024-03-03"_s),
        entry(u"2024-03-03"_s, u"c"_s),
        entry(u"2024-03-04"_s, u"a"_s, Mood::tired),
        entry(u"2024-03-04"_s, {}, Mood::excited),
    }));
    // The weekly milestone starts on 26 February and so falls on 4 and 11 March. On the 4th all
    // three compete and the first in the list gives the colour; on the 11th the weekly one stands
    // alone.
    const QList<Milestone> marked{milestone(u"first"_s, u"2024-03-04"_s, u"B0623C"_s),
                                  milestone(u"second"_s, u"2024-03-04"_s, u"5B8DEF"_s),
                                  milestone(u"weekly"_s, u"2024-02-26"_s, u"07C160"_s, true, u"week"_s)};
    const QList<MonthCell> cells = monthCells(QDate(2024, 3, 1), QDate(2024, 3, 5), days, marked);
    // Takes only days the month has: for another number indexOf gives -1, which is no valid index.
    const auto cellOf = [&](int day) { return cells[dayNumbers(cells).indexOf(day)]; };

    EXPECT_EQ(cellOf(2).mood, Mood::calm); // the first entry has none, the second has one
    EXPECT_TRUE(cellOf(3).written);
    EXPECT_EQ(cellOf(3).mood, std::nullopt);  // entries, none with a mood
    EXPECT_EQ(cellOf(4).mood, Mood::excited); // the day's first entry wins over earlier ones
    EXPECT_EQ(cellOf(4).milestoneColor, QColor(u"#B0623C"_s));
    EXPECT_EQ(cellOf(11).milestoneColor, QColor(u"#07C160"_s)); // a weekly one recurs
    EXPECT_FALSE(cellOf(1).written);
    // An invalid colour is how a cell says that it has no milestone.
    EXPECT_FALSE(cellOf(1).milestoneColor.isValid());
    EXPECT_TRUE(cellOf(5).today);
    // The future begins the day after today, so today itself can still be written on.
    EXPECT_FALSE(cellOf(5).future);
    EXPECT_TRUE(cellOf(6).future);

    // What a screen reader reads of a day: its date, then what its picture shows.
    EXPECT_EQ(spokenDay(cellOf(1)), u"3月1日 星期五"_s);
    EXPECT_EQ(spokenDay(cellOf(2)), u"3月2日 星期六，写了日记，心情平静安稳"_s);
    EXPECT_EQ(spokenDay(cellOf(3)), u"3月3日 星期日，写了日记"_s);
    // The longest form shows the order of the parts: date, written, mood, milestone.
    EXPECT_EQ(spokenDay(cellOf(4)), u"3月4日 星期一，写了日记，心情充满期待，有倒数日"_s);
    EXPECT_EQ(spokenDay(cellOf(5)), u"3月5日 星期二，今天"_s);
    // 1 March 2024 is a Friday, so cells 0 to 3 are blank and have nothing to read out.
    EXPECT_EQ(spokenDay(cells.first()), QString()) << "a blank before the month's first day";
}

// A day not yet written on does not break the streak while it is still today. With {1, 2, 4} the
// count starts yesterday, takes two days and stops at the gap on day 3; with {2, 3} both possible
// starting days are empty, so it is 0.
TEST(JournalMonthDays, TheStreakCountsCalendarDaysBackFromTodayOrYesterday)
{
    const QDate today(2024, 3, 31); // the last Sunday of March: clocks change in Europe
    struct Case {
        const char* name;
        QList<int> daysAgo;
        int streak;
    };
    const Case cases[] = {
        {"yesterday and the day before", {1, 2, 4}, 2},
        {"neither today nor yesterday", {2, 3}, 0},
        {"today and the two days before", {0, 1, 2}, 3},
        {"today only", {0, 2}, 1},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        QList<JournalEntry> entries;
        // Going back by calendar days keeps the keys right across the clock change, where a day is
        // not 24 hours long.
        for (const int ago : c.daysAgo)
            entries << entry(dateKey(today.addDays(-ago)));
        EXPECT_EQ(writingStreak(JournalDays::of(journalOf(entries)), today), c.streak) << c.name;
    }
}

TEST(JournalMonthDays, TheMonthCountsEachDayOnceAndIgnoresOtherMonths)
{
    // Three entries on 2 March make one written day, which with the 31st gives 2. The entries on
    // 29 February and 1 April lie just outside March at either end.
    const JournalDays days = JournalDays::of(journalOf({
        entry(u"2024-03-02"_s),
        entry(u"2024-03-02"_s, u"x"_s),
        entry(u"2024-03-02"_s, u"y"_s),
        entry(u"2024-03-31"_s),
        entry(u"2024-04-01"_s),
        entry(u"2024-02-29"_s),
    }));
    // Any day may name the month; the 15th has no entry and only selects March.
    EXPECT_EQ(writtenDaysInMonth(days, QDate(2024, 3, 15)), 2);
    EXPECT_EQ(writtenDaysInMonth(days, QDate(2024, 2, 1)), 1);
}

TEST(JournalMonthDays, MonthIndexesRunBothWays)
{
    // January and December are where a month number off by one would slip into the neighbouring
    // year. The outer dates give the indexes 12 and 119999.
    for (const QDate month : {QDate(2024, 1, 1), QDate(2024, 12, 1), QDate(1, 1, 1), QDate(9999, 12, 1)}) {
        EXPECT_EQ(monthOfIndex(monthIndexOf(month)), month) << month.toString(Qt::ISODate).toStdString();
    }
    // The index is year * 12 plus the month counted from 0, so March adds 2 and the day of the
    // month is dropped.
    EXPECT_EQ(monthIndexOf(QDate(2024, 3, 17)), 2024 * 12 + 2);
}

namespace {

class JournalMonthCardControllerTest : public StoreFixture {
protected:
    JournalMonthCardControllerTest()
    {
        card.setStore(store.get());
        card.setSync(&sync);
    }

    // Members are built in this order and destroyed in reverse: the secrets must exist before the
    // sync service that takes them, and the card goes first, while the service it was given is
    // still there.
    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    RecordingHaptics haptics;
    JournalMonthCardController card;
};

// A key that is not among the cells gives an empty map, whose values read as invalid variants.
QVariantMap cellOf(const QVariantList& cells, const QString& key)
{
    for (const QVariant& cell : cells) {
        if (cell.toMap().value(u"key"_s) == key)
            return cell.toMap();
    }
    return {};
}

} // namespace

TEST_F(JournalMonthCardControllerTest, FollowsTheEditorsDayAndCountsItsMonth)
{
    store->mutableData().journal = journalOf({entry(u"2024-03-04"_s), entry(u"2024-03-03"_s), entry(u"2024-02-10"_s)});
    store->_changed();
    EXPECT_EQ(card.monthLabel(), u"2024年3月"_s);
    EXPECT_EQ(card.footer(), u"本月 2 篇 · 连续 2 天"_s);

    // Selecting a day in another month turns the card to that month. The count then follows
    // February, while the streak still runs back from today over 4 and 3 March.
    card.setSelectedKey(u"2024-02-10"_s);
    EXPECT_EQ(card.monthIndex(), 2024 * 12 + 1);
    EXPECT_EQ(card.footer(), u"本月 1 篇 · 连续 2 天"_s);
    // Choosing another day of the month shown leaves its cells as they are.
    QSignalSpy cellsAskedAgain(&card, &JournalMonthCardController::contentChanged);
    card.setSelectedKey(u"2024-02-11"_s);
    EXPECT_EQ(cellsAskedAgain.size(), 0);
    EXPECT_EQ(card.selectedKey(), u"2024-02-11"_s);
}

TEST_F(JournalMonthCardControllerTest, MarksOwnAndPartnersFeaturedMilestonesOnly)
{
    store->mutableData().milestones = {milestone(u"hidden"_s, u"2024-03-08"_s, u"112233"_s, false),
                                       milestone(u"mine"_s, u"2024-03-09"_s, u"B0623C"_s)};
    store->_changed();
    const int march = JournalMonthCardController::indexOfKey(u"2024-03-01"_s);
    // In the variant map a cell without a milestone carries an empty string as its colour.
    EXPECT_EQ(cellOf(card.cellsFor(march), u"2024-03-08"_s).value(u"milestoneColor"_s).toString(), QString());
    EXPECT_EQ(cellOf(card.cellsFor(march), u"2024-03-09"_s).value(u"milestoneColor"_s).toString(), u"#b0623c"_s);

    pairWith(sync, {.milestones = {milestone(u"theirs"_s, u"2024-03-20"_s, u"5B8DEF"_s)}}, u"小雨"_s, false);
    // The spy starts after the pairing, so what it records comes from the notification below.
    QSignalSpy refreshed(&card, &JournalMonthCardController::contentChanged);
    sync.notifyListeners();
    EXPECT_FALSE(refreshed.isEmpty());
    EXPECT_EQ(cellOf(card.cellsFor(march), u"2024-03-20"_s).value(u"milestoneColor"_s).toString(), u"#5b8def"_s);
}

// Today is 5 March: a tap on the 6th gives neither signal nor haptic tick, while today and a day
// in a past month give both.
TEST_F(JournalMonthCardControllerTest, OnlyDaysUpToTodayCanBeTapped)
{
    QSignalSpy tapped(&card, &JournalMonthCardController::dayTapped);
    card.tapDay(u"2024-03-06"_s);
    EXPECT_TRUE(tapped.isEmpty());
    EXPECT_TRUE(haptics.taps.empty());
    card.tapDay(u"2024-03-05"_s);
    card.tapDay(u"2023-11-30"_s);
    ASSERT_EQ(tapped.size(), 2);
    EXPECT_EQ(tapped[1][0].toString(), u"2023-11-30"_s);
    EXPECT_EQ(haptics.taps.size(), 2u);
}

// The range ends today and starts 1,825 days earlier. Two leap days, in 2020 and 2024, lie in
// between, so the start is 7 March 2019 and not the 5th.
TEST_F(JournalMonthCardControllerTest, ThePickerReachesBackFiveYearsOfCalendarDays)
{
    EXPECT_EQ(card.pickerLastKey(), u"2024-03-05"_s);
    // 1,825 calendar days, whatever daylight saving does to the hours between.
    EXPECT_EQ(card.pickerFirstKey(), u"2019-03-07"_s);
    EXPECT_EQ(card.pickerStartKey(), u"2024-03-01"_s);
    // Two months on is May, whose first day is past the range, so the picker opens on today
    // instead.
    card.setMonthIndex(card.monthIndex() + 2);
    EXPECT_EQ(card.pickerStartKey(), u"2024-03-05"_s);
}

// The pages rebuild their day buttons on every move of the revision: a change elsewhere in the
// document leaves it, a change of what the cells show moves it.
TEST_F(JournalMonthCardControllerTest, OnlyAChangeOfWhatTheCellsShowMovesTheRevision)
{
    const QDate day = today().addDays(-3);
    // The day is written on before the revision is noted, so that the later change of its text
    // alters nothing the cells show.
    store->saveJournal(day, u"散步"_s, u"公园"_s, std::nullopt);
    const int before = card.revision();

    store->addTask(dateKey(today()), u"写周报"_s);
    EXPECT_EQ(card.revision(), before) << "a task";
    store->saveJournal(day, u"散步"_s, u"公园，又读了书"_s, std::nullopt);
    EXPECT_EQ(card.revision(), before) << "the text of a day already written on";

    struct Case {
        const char* change;
        std::function<void()> make;
        QString key;
        QString field;
        QVariant shown;
    };
    // The cases run in this order on one store and each leaves its change behind, so every one
    // must add something the cells did not show yet.
    const Case cases[] = {
        {"a mood", [&] { store->saveJournal(day, u"散步"_s, u"公园"_s, Mood::calm); }, dateKey(day), u"mood"_s,
         moodToString(Mood::calm)},
        {"a day written on", [&] { store->saveJournal(today(), u"今天"_s, u"晴"_s, std::nullopt); }, dateKey(today()),
         u"written"_s, true},
        {"a featured milestone",
         [&] {
             store->mutableData().milestones = {milestone(u"m"_s, dateKey(day), u"B0623C"_s)};
             store->_changed();
         },
         dateKey(day), u"milestoneColor"_s, u"#b0623c"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Read afresh for each case, so that an earlier case's move cannot count for this one.
        const int revision = card.revision();
        c.make();
        // Only growth is asked for, as one change may move the revision by more than one step.
        EXPECT_GT(card.revision(), revision);
        EXPECT_EQ(cellOf(card.cellsFor(JournalMonthCardController::indexOfKey(c.key)), c.key).value(c.field), c.shown);
    }
}

// From the last evening of March (the day Berlin's clocks spring forward) into April.
TEST_F(JournalMonthCardControllerTest, TheMonthOfTodayFollowsTheDayIntoTheNextMonthAndAnotherMonthStays)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 31))) {
        // March holds today and must move on to April with it; February was chosen by hand and
        // must stay.
        for (const int shownMonth : {3, 2}) {
            SCOPED_TRACE(std::string(turn.name) + ", month " + std::to_string(shownMonth));
            // Each round turns the day, so the clock is set back first, and only then is the month
            // chosen.
            days.startAt(turn.before);
            card.setMonthIndex(JournalMonthCardController::indexOfKey(dateKey(QDate(2024, shownMonth, 1))));
            // Created after the month is set, so that it hears only what the turn of the day
            // causes.
            QSignalSpy refreshed(&card, &JournalMonthCardController::contentChanged);
            turn.turn(days);

            EXPECT_FALSE(refreshed.isEmpty());
            EXPECT_EQ(card.monthLabel(), shownMonth == 3 ? u"2024年4月"_s : u"2024年2月"_s);
            EXPECT_EQ(card.pickerLastKey(), dateKey(turn.after));
            // Cells can be asked for by index whatever month is shown, so April is checked in the
            // February round too.
            const QVariantList april = card.cellsFor(JournalMonthCardController::indexOfKey(u"2024-04-01"_s));
            EXPECT_TRUE(cellOf(april, dateKey(turn.after)).value(u"today"_s).toBool());
            EXPECT_FALSE(cellOf(april, dateKey(turn.after)).value(u"future"_s).toBool());
        }
    }
}
