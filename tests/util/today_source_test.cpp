/*
 * Drives the source of today's date through midnights, hand-set clocks and zone changes, and
 * checks which days it announces and which date it then holds. The fixture's `days` moves a test
 * clock under the source, while the spy on dayChanged collects the announcements, the new day
 * first and the one before it second. A case with its own starting moment calls startAt first and
 * clears the spy or starts listening after that, so that only the move under test counts. The last
 * test needs no clock and checks how a screen's day follows the turn.
 */
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "support/scoped_today.h"
#include "util/today_source.h"

#include <QSignalSpy>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class TodaySourceTest : public ::testing::Test {
protected:
    // The announcements so far, as the new days.
    [[nodiscard]] QList<QDate> announced() const
    {
        QList<QDate> days;
        for (const QList<QVariant>& call : spy)
            days.append(call.first().toDate());
        return days;
    }

    // The order of these three matters: `days` is built on the clock, and the spy on the source in
    // `days`. They are destroyed in reverse, so the spy is gone before the source.
    ScopedClock clock{berlinTime(2024, 3, 5, 23, 59)};
    ScopedToday days{clock.clock()};
    QSignalSpy spy{&days.source(), &TodaySource::dayChanged};
};

} // namespace

TEST_F(TodaySourceTest, EachTurnAnnouncesTheNewDayOnceWithTheOneBefore)
{
    std::vector<DayTurn> turns = dayTurnsFrom(QDate(2024, 3, 5));
    std::ranges::move(clockSetsFrom(QDate(2024, 3, 5)), std::back_inserter(turns));
    for (const DayTurn& turn : turns) {
        days.startAt(turn.before);
        spy.clear();
        turn.turn(days);
        // Stops here on a wrong count, since the lines below read spy.first(), which an empty list
        // does not have.
        ASSERT_EQ(spy.count(), 1) << turn.name;
        EXPECT_EQ(spy.first().at(0).toDate(), turn.after) << turn.name;
        EXPECT_EQ(spy.first().at(1).toDate(), QDate(2024, 3, 5)) << turn.name;
        EXPECT_EQ(days.source().date(), turn.after) << turn.name;
    }
}

TEST_F(TodaySourceTest, LookingAgainOnTheSameDayAnnouncesNothing)
{
    days.runUntil(berlinTime(2024, 3, 5, 23, 59, 59));
    days.wakeAt(berlinTime(2024, 3, 5, 23, 59, 59));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(days.source().date(), QDate(2024, 3, 5));
}

// The timer waits for the next day's start in the zone's calendar: a day of 23 or 25 hours turns
// at its own midnight, not 24 hours after the last.
TEST_F(TodaySourceTest, MidnightIsTheZonesOwnAcrossChangesOfDaylightSaving)
{
    struct Case {
        const char* name;
        QDate day;
    } cases[] = {{"spring forward, 23 hours", QDate(2024, 3, 31)}, {"fall back, 25 hours", QDate(2024, 10, 27)}};
    for (const Case& c : cases) {
        // Passes the midnight that begins the day, so that the wait under test starts there.
        // Counted as 24 hours, it would end at 01:00 on 1 April for the 23-hour day, and at 23:00
        // on 27 October itself for the 25-hour one.
        days.startAt(QDateTime(c.day.addDays(-1), QTime(23, 59), QTimeZone("Europe/Berlin")));
        days.runUntil(QDateTime(c.day, QTime(0, 0, 1), QTimeZone("Europe/Berlin")));
        spy.clear();

        days.runUntil(QDateTime(c.day, QTime(23, 59, 59), QTimeZone("Europe/Berlin")));
        EXPECT_TRUE(spy.isEmpty()) << c.name;
        days.runUntil(QDateTime(c.day.addDays(1), QTime(0, 0, 1), QTimeZone("Europe/Berlin")));
        EXPECT_EQ(announced(), QList<QDate>{c.day.addDays(1)}) << c.name;
    }
}

TEST_F(TodaySourceTest, AClockSetBackAnnouncesTheEarlierDay)
{
    days.runUntil(berlinTime(2024, 3, 6, 0, 0, 1));
    // A date other than the one held counts as new even when it is earlier: first the 6th is
    // announced, then the 5th.
    days.wakeAt(berlinTime(2024, 3, 5, 23, 0));
    EXPECT_EQ(announced(), (QList<QDate>{QDate(2024, 3, 6), QDate(2024, 3, 5)}));
}

// The person sets the clock while the program runs: the midnight timer's wait was counted from
// the clock as it was, so the source waits anew from the clock as set, whichever way it moved.
TEST_F(TodaySourceTest, AfterTheClockIsSetByHandMidnightIsCountedFromTheNewTime)
{
    // A wait kept from the old clock would miss either way. From 08:00 it is 16 hours, but after a
    // set to 23:50 midnight is 10 minutes off; from 23:00 it is one hour, which after a set to
    // 01:00 would end at 02:00.
    const struct Case {
        const char* name;
        QDateTime before;
        QDateTime setTo;
        QList<QDate> announcedAtOnce;
    } cases[] = {
        {"forward within the day", berlinTime(2024, 3, 5, 8), berlinTime(2024, 3, 5, 23, 50), {}},
        {"forward past midnight", berlinTime(2024, 3, 5, 8), berlinTime(2024, 3, 6, 23, 50), {QDate(2024, 3, 6)}},
        {"back within the day", berlinTime(2024, 3, 5, 23), berlinTime(2024, 3, 5, 1), {}},
        {"back past midnight", berlinTime(2024, 3, 6, 0, 30), berlinTime(2024, 3, 5, 23, 50), {QDate(2024, 3, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        days.startAt(c.before);
        spy.clear();
        days.setClockTo(c.setTo);
        EXPECT_EQ(announced(), c.announcedAtOnce);

        const QDate day = c.setTo.date();
        days.runUntil(QDateTime(day, QTime(23, 59, 59), c.setTo.timeZone()));
        EXPECT_EQ(announced(), c.announcedAtOnce) << "nothing before the midnight of the day set";
        days.runUntil(QDateTime(day.addDays(1), QTime(0, 0, 1), c.setTo.timeZone()));
        EXPECT_EQ(announced(), c.announcedAtOnce + QList<QDate>{day.addDays(1)});
    }
}

TEST_F(TodaySourceTest, AfterAZoneChangeMidnightIsTheNewZones)
{
    days.moveToZone(QTimeZone("Asia/Shanghai")); // 06:59 on the 6th there
    spy.clear();
    // Berlin's midnight falls at 07:00 on the 6th in Shanghai, so this run passes it, and nothing
    // may be announced there.
    days.runUntil(QDateTime(QDate(2024, 3, 6), QTime(23, 59), QTimeZone("Asia/Shanghai")));
    EXPECT_TRUE(spy.isEmpty());
    days.runUntil(QDateTime(QDate(2024, 3, 7), QTime(0, 0, 1), QTimeZone("Asia/Shanghai")));
    EXPECT_EQ(announced(), QList<QDate>{QDate(2024, 3, 7)});
}

// A zone set on the same calendar day is no new day; one that moves the local date either way is.
TEST_F(TodaySourceTest, AZoneSetAnnouncesADayOnlyWhenTheLocalDateMoves)
{
    // The instant stays and the local date is read anew: 23:30 in Berlin is 06:30 on the 6th in
    // Shanghai, and 00:30 on the 6th in Berlin is 18:30 on the 5th in New York.
    struct Case {
        const char* name;
        QDateTime before;
        const char* zone;
        QList<QDate> announced;
    } cases[] = {
        {"west, same day", berlinTime(2024, 3, 5, 12), "Europe/London", {}},
        {"east, same day", berlinTime(2024, 3, 5, 12), "Asia/Shanghai", {}},
        {"east past midnight", berlinTime(2024, 3, 5, 23, 30), "Asia/Shanghai", {QDate(2024, 3, 6)}},
        {"west back before midnight", berlinTime(2024, 3, 6, 0, 30), "America/New_York", {QDate(2024, 3, 5)}},
    };
    for (const Case& c : cases) {
        days.startAt(c.before);
        spy.clear();
        days.moveToZone(QTimeZone(c.zone));
        EXPECT_EQ(announced(), c.announced) << c.name;
    }
}

// Labels of stored moments are told to read again once per look that moved the day or the zone,
// a zone set on the same calendar day too, and after the new day was announced.
TEST_F(TodaySourceTest, StoredMomentsReadAgainWhenTheDayOrTheZoneMoves)
{
    struct Case {
        DayTurn turn;
        int told;
    };
    std::vector<Case> cases;
    for (DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5)))
        cases.push_back({std::move(turn), 1});
    for (DayTurn& turn : clockSetsFrom(QDate(2024, 3, 5)))
        cases.push_back({std::move(turn), 1});
    const QDateTime noon = berlinTime(2024, 3, 5, 12);
    const auto moveTo = [](const char* zone) { return [zone](ScopedToday& t) { t.moveToZone(QTimeZone(zone)); }; };
    cases.push_back({{"zone set, same day", noon, moveTo("Europe/London"), noon.date()}, 1});
    cases.push_back({{"zone set to the one it was", noon, moveTo("Europe/Berlin"), noon.date()}, 0});
    cases.push_back(
        {{"looked again", noon, [](ScopedToday& t) { t.wakeAt(berlinTime(2024, 3, 5, 18)); }, noon.date()}, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn.name);
        days.startAt(c.turn.before);
        QStringList heard;
        const QMetaObject::Connection day
            = QObject::connect(&days.source(), &TodaySource::dayChanged, [&heard] { heard.append(u"day"_s); });
        const QMetaObject::Connection times
            = QObject::connect(&days.source(), &TodaySource::localTimesChanged, [&heard] { heard.append(u"times"_s); });
        c.turn.turn(days);
        // Both handlers write to `heard`, which ends with this pass of the loop while the source
        // lives on; left connected, they would write to a list that is gone.
        QObject::disconnect(day);
        QObject::disconnect(times);
        EXPECT_EQ(heard.count(u"times"_s), c.told);
        // With no signal there is no last entry to read. When the day was announced too, the times
        // signal has to come after it.
        if (!heard.isEmpty()) {
            EXPECT_EQ(heard.last(), u"times"_s);
        }
    }
}

TEST(TodaySourceFollowers, AScreenOnTodayFollowsAndOneOnAnotherDayStays)
{
    const QDate previous(2024, 3, 10); // a Sunday
    const QDate next(2024, 3, 11);
    // `day` moves only if the screen showed the old today. `week` moves with a shown day in the
    // old today's week, which runs from Monday: 4 March is in the week of Sunday the 10th, so it
    // goes to the 11th, the start of a new week.
    struct Case {
        const char* name;
        QDate shown;
        QDate day;
        QDate week;
    } cases[] = {
        {"today", previous, next, next},
        {"earlier in today's week", QDate(2024, 3, 4), QDate(2024, 3, 4), next},
        {"another week", QDate(2024, 2, 20), QDate(2024, 2, 20), QDate(2024, 2, 20)},
        {"tomorrow as was", next, next, next},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TodaySource::followedDay(c.shown, previous, next), c.day) << c.name;
        EXPECT_EQ(TodaySource::followedWeekDay(c.shown, previous, next), c.week) << c.name;
    }
}
