/*
 * Checks the sheet that creates or edits one milestone. load() fills the form from the store, or
 * with defaults for an empty id; setters change only the form, and save() writes the result back
 * in one step and asks the sheet to close. The fixture counts store changes and close requests, so
 * tests can tell a save from a refusal. Today is fixed by a clock that some tests move before
 * load(). After finish() the form ignores input until the next load().
 */
#include "milestones/milestone_edit_form.h"

#include "data/app_store.h"
#include "support/recording_haptics.h"
#include "support/scoped_clock.h"
#include "support/scoped_today.h"
#include "support/store_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// Monday 14 December 2026, lunar 2026 冬月初六; the lunar year 2026 ends on 2027-02-05.
const QString todayKey = u"2026-12-14"_s;

// Returns one field of the first selected cell. An empty result therefore means that no cell is
// selected, which the unknown-icon case relies on.
QString cellWhere(const QVariantList& cells, const QString& field)
{
    for (const QVariant& cell : cells) {
        const QVariantMap map = cell.toMap();
        if (map.value(u"selected"_s).toBool())
            return map.value(field).toString();
    }
    return {};
}

class MilestoneEditFormTest : public ::testing::Test {
protected:
    // Signals are counted from here on, so tests that store something first reset changeSteps
    // before the step they measure.
    MilestoneEditFormTest()
    {
        store.load(nullptr);
        form.setStore(&store);
        QObject::connect(&store, &AppStore::changed, [this] { ++changeSteps; });
        QObject::connect(&form, &MilestoneEditForm::closeRequested, [this] { ++closes; });
    }

    // Stores the milestone as another screen or an older version would have.
    QString stored(Milestone milestone)
    {
        // The store hands out the id, so a plain milestone is added first and then replaced by the
        // full record under that id. This goes round the form's own checks, which lets tests plant
        // dates such as 2024-3-5.
        const Milestone added = store.addMilestone(QDate(2026, 1, 1), milestone.title);
        milestone.id = added.id;
        store.replaceMilestone(milestone);
        changeSteps = 0;
        return added.id;
    }

    [[nodiscard]] Milestone onlyMilestone() const
    {
        // EXPECT, since ASSERT cannot be used in a function that returns a value. value(0) gives a
        // default milestone on an empty list, so a failure here does not crash the test.
        EXPECT_EQ(store.data().milestones.size(), 1);
        return store.data().milestones.value(0);
    }

    // Comes first so that the store and the form are already built under the fixed time. The
    // folder likewise precedes the store that uses its path.
    test::ScopedClock clock{test::shanghaiTime(2026, 12, 14, 10)};
    test::RecordingHaptics haptics;
    QTemporaryDir folder;
    AppStore store{AttachmentFiles(folder.path())};
    MilestoneEditForm form;
    int changeSteps = 0;
    int closes = 0;
};

TEST_F(MilestoneEditFormTest, ANewMilestoneStartsOnTodayWithTheDefaults)
{
    // An empty id means a new milestone, and load() then succeeds without looking for a record.
    ASSERT_TRUE(form.load({}));
    EXPECT_FALSE(form.isEdit());
    EXPECT_EQ(form.date(), todayKey);
    EXPECT_EQ(form.dateText(), u"今天 · 12月14日"_s);
    EXPECT_EQ(form.repeatLabel(), u"不重复"_s);
    EXPECT_EQ(form.remindValue(), u"提前 0 天"_s);
    EXPECT_EQ(cellWhere(form.colorCells(), u"name"_s), u"胭脂"_s);
    EXPECT_EQ(form.colorCells().size(), 12);
    EXPECT_EQ(cellWhere(form.iconCells(), u"label"_s), u"恋爱"_s);
    EXPECT_TRUE(form.featured());
    EXPECT_FALSE(form.pinned() || form.lunar() || form.plusOne() || form.highlight());
    EXPECT_EQ(form.featuredHint(), u"可选过去或未来的某一天。"_s);
    EXPECT_EQ(form.previewTitle(), u"未命名"_s);
    EXPECT_EQ(form.previewLine(), u"2026年12月14日 · 当天"_s);
    EXPECT_EQ(form.previewDays(), u"今天"_s);
    EXPECT_EQ(form.saveLabel(), u"添加"_s);
    // A fresh sheet is neither savable, for want of a name, nor dirty, so closing it loses
    // nothing.
    EXPECT_FALSE(form.canSave());
    EXPECT_FALSE(form.dirty());
}

// The sheet left open while the day turns keeps the name typed and the day chosen; its date row
// and preview count from the new today.
TEST(MilestoneEditFormDays, AnOpenSheetKeepsItsDayAcrossTheTurnAndCountsFromTheNewToday)
{
    for (const test::DayTurn& turn : test::dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        // A new store, clock and form for each way the day can turn, all starting on 5 March.
        test::TurningDayStore world(turn.before);
        MilestoneEditForm form;
        form.setStore(&world.store);
        ASSERT_TRUE(form.load({}));
        form.setTitle(u"搬家"_s);
        ASSERT_EQ(form.dateText(), u"今天 · 3月5日"_s);

        turn.turn(world.days);

        EXPECT_EQ(form.title(), u"搬家"_s);
        EXPECT_EQ(form.date(), u"2024-03-05"_s);
        // The chosen day is no longer today, so the row drops 今天 and writes the date with its
        // year.
        EXPECT_EQ(form.dateText(), u"2024年3月5日"_s);
        // Counted from the day the turn lands on, as the turns need not all move by one day.
        EXPECT_EQ(form.previewDays(), u"已过 %1 天"_s.arg(QDate(2024, 3, 5).daysTo(turn.after)));
        EXPECT_TRUE(form.dirty());
    }
}

TEST_F(MilestoneEditFormTest, OnlyANameWithTextAndATenCharacterDateAreSaved)
{
    struct Case {
        QString name;
        QString storedDate; // empty: a new milestone
        bool saved;
    };
    const Case cases[] = {
        {QString(), {}, false},
        {u"   "_s, {}, false},
        {u" 相识 "_s, {}, true},
        {u"生日"_s, u"2024-3-5"_s, false},
        {u"生日"_s, u"2024-03-05"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.storedDate.toStdString());
        // Empties the store between cases, so that onlyMilestone() sees just what this case saved.
        store.replaceData({});
        const QString id = c.storedDate.isEmpty() ? QString() : stored({.title = u"旧"_s, .date = c.storedDate});
        ASSERT_TRUE(form.load(id));
        form.setTitle(c.name);
        changeSteps = 0;
        closes = 0;
        // canSave() looks at the name alone. For 生日 on 2024-3-5 it is true, yet save() refuses
        // because the stored date has 8 characters instead of 10.
        EXPECT_EQ(form.canSave(), !c.name.trimmed().isEmpty());
        EXPECT_EQ(form.save(), c.saved);
        // A save is one store change and one close request; a refusal makes neither, so the sheet
        // stays open with its text.
        EXPECT_EQ(changeSteps, c.saved ? 1 : 0);
        EXPECT_EQ(closes, c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(onlyMilestone().title, c.name.trimmed());
        }
    }
}

TEST_F(MilestoneEditFormTest, TheDateRowFollowsTheCalendarAndTheRepeat)
{
    struct Case {
        Milestone milestone;
        QString text;
        QString hint;
    };
    // Reading is more lenient than saving: 2026-9-25 is still shown as a date, while text that is
    // no date gives the prompt to choose one. For the hint, not being featured outranks the yearly
    // wording, and so does the lunar flag.
    const Case cases[] = {
        {{.date = u"2026-03-11"_s, .repeat = u"week"_s}, u"每周星期三"_s, u"按星期每周循环。"_s},
        {{.date = u"2026-03-15"_s, .repeat = u"month"_s}, u"每月15号"_s, u"按号日每月循环"_s},
        {{.date = u"2026-03-08"_s, .repeat = u"year"_s}, u"2026年3月8日"_s, u"按月日每年循环"_s},
        {{.date = todayKey, .repeat = u"none"_s}, u"今天 · 12月14日"_s, u"可选过去或未来的某一天。"_s},
        {{.date = u"2026-9-25"_s, .repeat = u"none"_s}, u"2026年9月25日"_s, u"可选过去或未来的某一天。"_s},
        {{.date = u"明天"_s, .repeat = u"none"_s}, u"选择日期"_s, u"可选过去或未来的某一天。"_s},
        {{.date = u"2026-09-25"_s, .repeat = u"year"_s, .lunar = true, .lunarMonth = 8, .lunarDay = 15},
         u"农历八月十五"_s,
         u"按农历逐年推算"_s},
        {{.date = u"2025-07-29"_s,
          .repeat = u"year"_s,
          .lunar = true,
          .lunarMonth = 6,
          .lunarDay = 5,
          .lunarLeap = true},
         u"农历闰六月初五"_s,
         u"按农历逐年推算"_s},
        // A lunar flag without a lunar date reads as the solar date.
        {{.date = u"2026-03-08"_s, .repeat = u"year"_s, .lunar = true}, u"2026年3月8日"_s, u"按农历逐年推算"_s},
        {{.date = u"2026-03-08"_s, .repeat = u"year"_s, .featured = false},
         u"2026年3月8日"_s,
         u"只在「查看全部」里显示"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        store.replaceData({});
        Milestone milestone = c.milestone;
        milestone.title = u"日子"_s;
        ASSERT_TRUE(form.load(stored(milestone)));
        EXPECT_EQ(form.dateText(), c.text);
        EXPECT_EQ(form.featuredHint(), c.hint);
    }
}

TEST_F(MilestoneEditFormTest, ChoosingLunarStartsOnTodaysLunarDateAndSolarKeepsIt)
{
    ASSERT_TRUE(form.load({}));
    form.toggleLunar(true);
    EXPECT_TRUE(form.lunar());
    // Switching to lunar also turns the repeat to yearly, and switching back below does not undo
    // that.
    EXPECT_EQ(form.repeat(), u"year"_s);
    EXPECT_EQ(form.repeatLabel(), u"每年重复"_s);
    EXPECT_EQ(form.dateText(), u"农历冬月初六"_s);
    EXPECT_EQ(form.date(), todayKey);
    EXPECT_EQ(form.previewLine(), u"农历冬月初六 · 当天"_s);
    EXPECT_EQ(form.previewDays(), u"今天"_s);

    form.toggleLunar(false);
    EXPECT_FALSE(form.lunar());
    EXPECT_EQ(form.date(), todayKey);
    EXPECT_EQ(form.repeat(), u"year"_s);
    EXPECT_EQ(form.dateText(), u"今天 · 12月14日"_s);
    EXPECT_EQ(haptics.taps.size(), 2U);
}

TEST_F(MilestoneEditFormTest, ChoosingLunarInALeapMonthKeepsTheLeapFlag)
{
    // 30 July 2025 lies in the leap sixth month. The clock is moved before load(), which takes its
    // starting date from today.
    clock.clock().setNow(test::shanghaiTime(2025, 7, 30, 10));
    ASSERT_TRUE(form.load({}));
    form.toggleLunar(true);
    EXPECT_TRUE(form.lunarLeap());
    EXPECT_EQ(form.lunarMonth(), 6);
    EXPECT_EQ(form.lunarDay(), 6);
    // The form keeps the month as 6 plus a leap flag, while the picker wants one signed number,
    // hence -6.
    EXPECT_EQ(form.lunarPickerMonth(), -6);
    EXPECT_EQ(form.date(), u"2025-07-30"_s);
    EXPECT_EQ(form.dateText(), u"农历闰六月初六"_s);
}

TEST_F(MilestoneEditFormTest, APickedLunarDateGetsTheSolarDayOfItsComingOccurrence)
{
    struct Case {
        QDateTime now;
        int month; // negative: the leap month
        int day;
        QString date;
        QString dateText;
        QString previewDays;
        // The lunar year that now lies in, which the picker opens on, not the year of the
        // resulting date.
        int pickerYear;
    };
    // In the row for month 6 day 5, that day was 29 June 2025, two days before now, so the date
    // moves to 18 July 2026, 382 days ahead. Day 7 of the same month is 1 July itself and stays.
    const Case cases[] = {
        // Mid-autumn has passed in lunar 2026: next lunar year's.
        {test::shanghaiTime(2026, 12, 14, 10), 8, 15, u"2027-09-15"_s, u"农历八月十五"_s, u"还有 275 天"_s, 2026},
        // Lunar new year's day lies in the next solar year.
        {test::shanghaiTime(2026, 12, 14, 10), 1, 1, u"2027-02-06"_s, u"农历正月初一"_s, u"还有 54 天"_s, 2026},
        // In January the lunar year is still the one before: its twelfth month is ahead.
        {test::shanghaiTime(2027, 1, 20, 10), 12, 20, u"2027-01-27"_s, u"农历腊月二十"_s, u"还有 7 天"_s, 2026},
        // The leap sixth month of 2025 and the ordinary one before it.
        {test::shanghaiTime(2025, 7, 1, 10), -6, 5, u"2025-07-29"_s, u"农历闰六月初五"_s, u"还有 28 天"_s, 2025},
        {test::shanghaiTime(2025, 7, 1, 10), 6, 5, u"2026-07-18"_s, u"农历六月初五"_s, u"还有 382 天"_s, 2025},
        // 除夕 of lunar 2024, whose twelfth month has 29 days, falls on its 29th.
        {test::shanghaiTime(2024, 12, 1, 10), 12, 30, u"2025-01-28"_s, u"农历腊月三十"_s, u"还有 58 天"_s, 2024},
        // The day itself is not passed.
        {test::shanghaiTime(2025, 7, 1, 10), 6, 7, u"2025-07-01"_s, u"农历六月初七"_s, u"今天"_s, 2025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateText.toStdString());
        // Set before load() and toggleLunar(), since both start from today.
        clock.clock().setNow(c.now);
        ASSERT_TRUE(form.load({}));
        form.toggleLunar(true);
        // Read before a date is chosen: 2026 is expected for January 2027 too, as that lunar year
        // runs until 5 February 2027.
        EXPECT_EQ(form.lunarPickerYear(), c.pickerYear);
        form.chooseLunarDate(c.month, c.day);
        EXPECT_EQ(form.date(), c.date);
        EXPECT_EQ(form.dateText(), c.dateText);
        EXPECT_EQ(form.previewDays(), c.previewDays);
        EXPECT_EQ(form.lunarPickerMonth(), c.month);
    }
}

TEST_F(MilestoneEditFormTest, TheSolarDatePickerOffersAHundredYearsBackAndTenAhead)
{
    ASSERT_TRUE(form.load({}));
    // The range is counted from today and both its ends keep today's month and day.
    EXPECT_EQ(form.datePickerFirst(), u"1926-12-14"_s);
    EXPECT_EQ(form.datePickerLast(), u"2036-12-14"_s);
    EXPECT_EQ(form.datePickerInitial(), todayKey);
    // One day past the range and a day that does not exist: both picks are ignored and the date
    // stays on today.
    form.pickDate(u"2036-12-15"_s);
    form.pickDate(u"2026-02-30"_s);
    EXPECT_EQ(form.date(), todayKey);
    form.pickDate(u"1990-05-20"_s);
    EXPECT_EQ(form.date(), u"1990-05-20"_s);
    EXPECT_EQ(form.datePickerInitial(), u"1990-05-20"_s);
    EXPECT_EQ(form.previewLine(), u"1990年5月20日 · 当天"_s);
    EXPECT_EQ(form.previewDays(), u"已过 13357 天"_s);
    // Typing and the solar date picker give no haptic.
    form.setTitle(u"相识"_s);
    EXPECT_TRUE(haptics.taps.empty());
}

TEST_F(MilestoneEditFormTest, OnlyARealChangeCountsAsUnsaved)
{
    // The baseline for every case. It already repeats yearly and has two reminders, which two of
    // the cases below depend on.
    const QString id = stored({.title = u"纪念"_s,
                               .date = u"2024-05-20"_s,
                               .color = u"1685A9"_s,
                               .repeat = u"year"_s,
                               .icon = u"cake"_s,
                               .reminds = {3, 7}});
    struct Case {
        const char* what;
        std::function<void()> change;
        bool dirty;
    };
    // Dirty compares values, not edits, so changes taken back do not count. Choosing 3 days does
    // count, because it replaces the stored pair 3 and 7 with a single reminder. Lunar and back
    // counts although the repeat was yearly from the start: the way back does not restore the
    // loaded record.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a character typed and deleted",
         [this] {
             form.setTitle(u"纪念日"_s);
             form.setTitle(u"纪念"_s);
         },
         false},
        {"the colour changed back",
         [this] {
             form.chooseColor(u"9D2933"_s);
             form.chooseColor(u"1685A9"_s);
         },
         false},
        {"the highlight", [this] { form.setHighlight(true); }, true},
        {"a space after the name", [this] { form.setTitle(u"纪念 "_s); }, true},
        {"the reminder", [this] { form.chooseRemindDays(3); }, true},
        {"lunar and back",
         [this] {
             form.toggleLunar(true);
             form.toggleLunar(false);
         },
         true},
        {"the plus-one day", [this] { form.setPlusOne(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again drops the previous case's edits, as no case saves.
        ASSERT_TRUE(form.load(id));
        c.change();
        EXPECT_EQ(form.dirty(), c.dirty);
    }
}

TEST_F(MilestoneEditFormTest, ANewWeeklyMilestoneIsStoredInOneStepWithItsRepeat)
{
    ASSERT_TRUE(form.load({}));
    form.setTitle(u"周会"_s);
    form.pickDate(u"2026-03-11"_s);
    form.chooseRepeat(u"week"_s);
    // daily is not among the repeat choices, so the weekly choice just made stays.
    form.chooseRepeat(u"daily"_s);
    EXPECT_EQ(form.dateText(), u"每周星期三"_s);
    EXPECT_EQ(form.featuredHint(), u"按星期每周循环。"_s);
    // Cleared right before the save, so the single step counted is the new record with its repeat
    // already in it, not an add followed by a change.
    changeSteps = 0;
    ASSERT_TRUE(form.save());
    EXPECT_EQ(changeSteps, 1);
    const Milestone saved = onlyMilestone();
    EXPECT_EQ(saved.repeat, u"week"_s);
    EXPECT_EQ(saved.occurrenceLabel(), u"每周星期三"_s);
    EXPECT_EQ(saved.color, u"9D2933"_s);
    EXPECT_EQ(saved.reminds, QList<int>{0});
}

TEST_F(MilestoneEditFormTest, ALunarYearlyMilestoneIsSavedWithEveryField)
{
    ASSERT_TRUE(form.load({}));
    form.setTitle(u" 奶奶生日 "_s);
    form.toggleLunar(true);
    form.chooseLunarDate(-6, 5); // 2026 has no leap sixth month: its ordinary one
    form.chooseRemindDays(7);
    form.chooseColor(u"FFA631"_s);
    form.chooseIcon(u"cake"_s);
    form.setPinned(true);
    form.setFeatured(false);
    form.setHighlight(true);
    form.setPlusOne(true);
    EXPECT_EQ(form.previewTitle(), u"奶奶生日"_s);
    EXPECT_EQ(form.previewIcon(), u"cake"_s);
    // The line keeps the chosen leap month, although the date is worked out from the ordinary
    // sixth month in a year without it.
    EXPECT_EQ(form.previewLine(), u"农历闰六月初五 · 提前 7 天"_s);
    ASSERT_TRUE(form.save());
    const Milestone saved = onlyMilestone();
    EXPECT_EQ(saved.title, u"奶奶生日"_s);
    // Day 5 of the sixth month fell on 18 July in 2026 and has passed by December, so the saved
    // date is the one in lunar 2027. The leap flag is saved all the same.
    EXPECT_EQ(saved.date, u"2027-07-08"_s);
    EXPECT_EQ(saved.repeat, u"year"_s);
    EXPECT_TRUE(saved.lunar && saved.lunarLeap && saved.pinned && saved.highlight && saved.plusOne);
    EXPECT_FALSE(saved.featured);
    EXPECT_EQ(saved.lunarMonth, 6);
    EXPECT_EQ(saved.lunarDay, 5);
    EXPECT_EQ(saved.reminds, QList<int>{7});
    EXPECT_EQ(saved.color, u"FFA631"_s);
    EXPECT_EQ(saved.icon, u"cake"_s);
    // One tap for each of the nine choices from toggleLunar() to setPlusOne(); typing the name and
    // saving give none.
    EXPECT_EQ(haptics.taps.size(), 9U);
}

TEST_F(MilestoneEditFormTest, EditingKeepsWhatTheFormDidNotTouch)
{
    // Values the sheet itself cannot produce: a colour and an icon outside its grids and two
    // reminders at once.
    const QString id = stored({.title = u"房租"_s,
                               .date = u"2026-01-05"_s,
                               .color = u"B0623C"_s,
                               .repeat = u"month"_s,
                               .icon = u"rocket"_s,
                               .reminds = {3, 7}});
    ASSERT_TRUE(form.load(id));
    EXPECT_TRUE(form.isEdit());
    EXPECT_EQ(form.saveLabel(), u"保存"_s);
    EXPECT_EQ(form.remindValue(), u"提前 3 天"_s);
    // The wheel can show one value, so it opens on the first reminder, while the preview line
    // lists both.
    EXPECT_EQ(form.remindPickerDays(), 3);
    // A colour from elsewhere is shown as a thirteenth cell; an unknown icon marks no cell.
    QVariantList colors = form.colorCells();
    ASSERT_EQ(colors.size(), 13);
    EXPECT_EQ(cellWhere(colors, u"name"_s), u"当前"_s);
    EXPECT_TRUE(cellWhere(form.iconCells(), u"key"_s).isEmpty());
    // The preview draws a substitute for the unknown icon; the stored key stays rocket, as the
    // save below shows.
    EXPECT_EQ(form.previewIcon(), u"favorite"_s);
    EXPECT_EQ(form.previewLine(), u"每月5号 · 提前 3 天、提前 7 天"_s);
    EXPECT_EQ(form.deleteQuestion(), u"「房租」将被移除"_s);

    form.setTitle(u""_s);
    // With the name cleared, an edited milestone previews its stored title, where a new one shows
    // 未命名.
    EXPECT_EQ(form.previewTitle(), u"房租"_s);
    form.setTitle(u"房租 "_s);
    ASSERT_TRUE(form.save());
    Milestone saved = onlyMilestone();
    EXPECT_EQ(saved.repeat, u"month"_s);
    EXPECT_EQ(saved.icon, u"rocket"_s);
    EXPECT_EQ(saved.color, u"B0623C"_s);
    // Only the name was touched, so both reminders survive the save.
    EXPECT_EQ(saved.reminds, (QList<int>{3, 7}));

    // The save closed the form; loading makes it accept input again.
    ASSERT_TRUE(form.load(id));
    form.chooseColor(u"3E6B4F"_s);
    // The extra cell exists only while the foreign colour is the current one, so choosing from the
    // grid brings it back to 12.
    EXPECT_EQ(form.colorCells().size(), 12);
    form.chooseRemindDays(1);
    ASSERT_TRUE(form.save());
    saved = onlyMilestone();
    // Choosing a reminder replaces the whole list: 3 and 7 are gone, not joined by 1.
    EXPECT_EQ(saved.reminds, QList<int>{1});
    EXPECT_EQ(saved.color, u"3E6B4F"_s);
}

TEST_F(MilestoneEditFormTest, AMilestoneGoneMeanwhileIsNotCreatedAgain)
{
    const QString id = stored({.title = u"旅行"_s, .date = u"2027-01-01"_s});
    ASSERT_TRUE(form.load(id));
    form.setTitle(u"长途旅行"_s);
    store.deleteMilestone(id);
    changeSteps = 0;
    // Counts as done, so the sheet closes, but nothing is written: saving the edit must not bring
    // back a milestone deleted elsewhere.
    EXPECT_TRUE(form.save());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(changeSteps, 0);
    EXPECT_TRUE(store.data().milestones.isEmpty());
    // An id the store no longer holds makes load() fail instead of falling back to a new
    // milestone.
    EXPECT_FALSE(form.load(id));
}

TEST_F(MilestoneEditFormTest, DeletingRemovesTheMilestoneAtOnceAndClosesTheSheet)
{
    const QString id = stored({.title = u"旅行"_s, .date = u"2027-01-01"_s});
    ASSERT_TRUE(form.load(id));
    // No save() is needed: the store loses the record and the close request comes from this one
    // call.
    form.deleteMilestone();
    EXPECT_TRUE(store.data().milestones.isEmpty());
    EXPECT_EQ(closes, 1);
}

TEST_F(MilestoneEditFormTest, AnswersAfterTheSheetClosedChangeNothing)
{
    ASSERT_TRUE(form.load({}));
    form.setTitle(u"相识"_s);
    // Marks the sheet as closed, as when a picker opened from it answers late. The name typed
    // before would otherwise be enough for save() to succeed.
    form.finish();
    form.chooseLunarDate(8, 15);
    form.pickDate(u"2026-01-01"_s);
    form.chooseRepeat(u"year"_s);
    EXPECT_EQ(form.date(), todayKey);
    EXPECT_FALSE(form.lunar());
    EXPECT_EQ(form.repeat(), u"none"_s);
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(store.data().milestones.isEmpty());
    // Ignored choices are silent too, so no tap comes from a sheet that is gone.
    EXPECT_TRUE(haptics.taps.empty());
}

} // namespace
