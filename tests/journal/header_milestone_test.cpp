/*
 * Checks the text, icon and colour a HeaderMilestone gives for the day it is set to. The fixture
 * joins the chip to a store and a sync service; the tests put milestones into one or both and read
 * the result back through the chip. A text appears only while the chip's day is also the clock's
 * day, so the tests move the two separately.
 */
#include "journal/header_milestone.h"

#include "data/app_store.h"
#include "data/milestone_icons.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/qt_printers.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
Milestone milestone(const QString& title, const QString& date, const QString& repeat = u"none"_s)
{
    return Milestone{
        .id = title, .title = title, .date = date, .color = u"3E6B4F"_s, .repeat = repeat, .icon = u"cake"_s};
}

Milestone notFeatured(Milestone m)
{
    m.featured = false;
    return m;
}

class HeaderMilestoneTest : public test::StoreFixture {
protected:
    HeaderMilestoneTest()
    {
        chip.setStore(store.get());
        chip.setSync(&sync);
        chip.setDay(QDate(2024, 3, 5));
    }

    void seed(QList<Milestone> milestones)
    {
        // Replaces the whole list, so nothing from an earlier case is left to win as the nearest.
        store->mutableData().milestones = std::move(milestones);
        store->_changed();
    }

    // The order matters: sync is built from secrets, and the chip, which is given a pointer to
    // sync, is destroyed first.
    test::MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    HeaderMilestone chip;
};

TEST_F(HeaderMilestoneTest, TodayShowsTheNearestFeaturedMilestoneThatIsNotPast)
{
    struct Case {
        const char* name;
        QList<Milestone> milestones;
        QString expected;
    };
    // Days are counted from 5 March, so 8 March is 3 days off. The yearly case has its 2024 date
    // four days behind it, so the next is 2025-03-01: 365 - 4 = 361 days away, and 2025 - 2020
    // makes it the fifth.
    const Case cases[] = {
        {"none", {}, {}},
        {"the nearest of two coming",
         {milestone(u"考试"_s, u"2024-03-20"_s), milestone(u"生日"_s, u"2024-03-08"_s)},
         u"生日 · 还有 3 天"_s},
        {"a past one-off is left out", {milestone(u"搬家"_s, u"2024-03-01"_s)}, {}},
        {"a yearly one is never past",
         {milestone(u"纪念日"_s, u"2020-03-01"_s, u"year"_s)},
         u"纪念日 · 5 周年 · 还有 361 天"_s},
        {"not featured is left out",
         {notFeatured(milestone(u"考试"_s, u"2024-03-06"_s)), milestone(u"生日"_s, u"2024-03-08"_s)},
         u"生日 · 还有 3 天"_s},
        {"today itself", {milestone(u"生日"_s, u"2024-03-05"_s)}, u"生日 · 今天"_s},
    };
    for (const Case& c : cases) {
        seed(c.milestones);
        EXPECT_EQ(chip.text(), c.expected) << c.name;
    }
}

TEST_F(HeaderMilestoneTest, ThePartnersMilestonesCountAndOtherDaysShowNone)
{
    seed({milestone(u"考试"_s, u"2024-03-20"_s)});
    // The partner's 7 March is nearer than the user's own 20 March, so it takes the chip.
    test::pairWith(sync, {.milestones = {milestone(u"她的生日"_s, u"2024-03-07"_s)}});
    EXPECT_EQ(chip.text(), u"她的生日 · 还有 2 天"_s);
    EXPECT_EQ(chip.icon(), milestoneIcon(u"cake"_s));
    EXPECT_EQ(chip.color(), QColor(0x3E, 0x6B, 0x4F));

    // The clock still stands on 5 March, so this day is yesterday, although both milestones lie
    // ahead of it.
    chip.setDay(QDate(2024, 3, 4));
    EXPECT_EQ(chip.text(), QString());
}

} // namespace

// The chip belongs to today: the day it was shown on loses it when the day turns, and the new
// today counts from itself.
TEST_F(HeaderMilestoneTest, TheChipGoesWithItsDayAndCountsFromTheNewToday)
{
    seed({milestone(u"生日"_s, u"2024-03-08"_s)});
    for (const test::DayTurn& turn : test::dayTurnsFrom(QDate(2024, 3, 5))) {
        days.startAt(turn.before);
        // The round before left the chip on its turn's new day, so it is set back along with the
        // clock.
        chip.setDay(QDate(2024, 3, 5));
        ASSERT_EQ(chip.text(), u"生日 · 还有 3 天"_s);
        turn.turn(days);
        EXPECT_EQ(chip.text(), QString()) << turn.name;
        chip.setDay(turn.after);
        EXPECT_EQ(chip.text(), u"生日 · 还有 %1 天"_s.arg(turn.after.daysTo(QDate(2024, 3, 8)))) << turn.name;
    }
}
