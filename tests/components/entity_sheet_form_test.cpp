/*
 * Checks the state behind a sheet for editing an entity: its name, colour, time, reminder and
 * sharing. Each case calls start() with the caller's values, may edit the form through its
 * setters, and then reads back labels, flags and the dirty state. What start() stored is the
 * baseline that later edits are compared with.
 */
#include "components/entity_sheet_form.h"

#include <gtest/gtest.h>

using namespace veyra;

namespace {

// The first colour matters: the form falls back to it when the caller gives none.
const QStringList palette{u"3E6B4F"_qs, u"C9A227"_qs, u"4F6E78"_qs};

} // namespace

TEST(EntitySheetForm, StartsFromTheCallersValues)
{
    using Mode = EntitySheetForm::ShareMode;
    // Two flags become one of three modes. Co-edit counts only together with sharing, so false and
    // true give off, and the form then reports coEdit() as false as well.
    const struct Case {
        const char* name;
        QString color;
        bool shared;
        bool coEdit;
        QString expectedColor;
        Mode mode;
    } cases[] = {
        {"defaults", {}, false, false, u"3E6B4F"_qs, Mode::off},
        {"co-edit without sharing stays private", {}, false, true, u"3E6B4F"_qs, Mode::off},
        {"shared read-only", {}, true, false, u"3E6B4F"_qs, Mode::readOnly},
        {"shared co-edit", {}, true, true, u"3E6B4F"_qs, Mode::coEdit},
        {"a colour outside the palette is kept as given", u"abcdef"_qs, false, false, u"abcdef"_qs, Mode::off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySheetForm form;
        form.start({}, c.color, palette, {}, c.shared, c.coEdit, false);
        EXPECT_EQ(form.color(), c.expectedColor);
        EXPECT_EQ(form.shareMode(), c.mode);
        EXPECT_EQ(form.shared(), c.mode != Mode::off);
        EXPECT_EQ(form.coEdit(), c.mode == Mode::coEdit);
        // Filling in the default colour or dropping a co-edit flag without sharing is not an edit
        // by the user.
        EXPECT_FALSE(form.dirty());
    }
}

TEST(EntitySheetForm, OnlyATrimmedNonEmptyNameCanBeSubmitted)
{
    // The name is trimmed before it is judged, tabs and line breaks included, so blanks alone
    // cannot be submitted. The duplicate message quotes the trimmed name and is built even for an
    // empty one; whether it appears depends only on the argument.
    const struct Case {
        QString typed;
        bool canSubmit;
        QString trimmed;
        QString duplicateMessage;
    } cases[] = {
        {{}, false, {}, u"已有同名「」"_qs},
        {u"   "_qs, false, {}, u"已有同名「」"_qs},
        {u"\t读书 \n"_qs, true, u"读书"_qs, u"已有同名「读书」"_qs},
        {u"跑步"_qs, true, u"跑步"_qs, u"已有同名「跑步」"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EntitySheetForm form;
        form.start({}, {}, palette, {}, false, false, false);
        form.setName(c.typed);
        EXPECT_EQ(form.canSubmit(), c.canSubmit);
        EXPECT_EQ(form.trimmedName(), c.trimmed);
        EXPECT_EQ(form.duplicateMessage(true), c.duplicateMessage);
        EXPECT_EQ(form.duplicateMessage(false), QString());
    }
}

TEST(EntitySheetForm, TheGuardSeesEveryChangeButBlanksAroundTheName)
{
    const struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(EntitySheetForm&);
        bool dirty;
    } cases[] = {
        {"nothing", [](EntitySheetForm&) {}, false},
        {"blanks around the name", [](EntitySheetForm& f) { f.setName(u" 读书 "_qs); }, false},
        {"another name", [](EntitySheetForm& f) { f.setName(u"看书"_qs); }, true},
        {"another colour", [](EntitySheetForm& f) { f.setColor(u"C9A227"_qs); }, true},
        {"a time", [](EntitySheetForm& f) { f.setTimeOfDay(7, 5); }, true},
        {"the reminder", [](EntitySheetForm& f) { f.setReminder(true); }, true},
        {"sharing", [](EntitySheetForm& f) { f.setShareMode(EntitySheetForm::ShareMode::coEdit); }, true},
        {"changed and changed back",
         [](EntitySheetForm& f) {
             // The form compares values and does not remember that a setter ran. No colour is
             // passed to start(), so the baseline is the first palette colour, 3E6B4F, and
             // returning to it makes the form clean again.
             f.setColor(u"C9A227"_qs);
             f.setColor(u"3E6B4F"_qs);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySheetForm form;
        form.start(u"读书"_qs, {}, palette, {}, false, false, false);
        c.edit(form);
        EXPECT_EQ(form.dirty(), c.dirty);
    }
}

TEST(EntitySheetForm, ChipLabelsFollowTimeAndReminder)
{
    // A reminder without a time falls back to 20:00, but the time chip still asks for a time. With
    // the reminder off, its chip shows the plain label even if a time is set.
    const struct Case {
        QString time;
        bool reminder;
        QString timeLabel;
        QString reminderLabel;
    } cases[] = {
        {{}, false, u"设置时间"_qs, u"打卡提醒"_qs},
        {{}, true, u"设置时间"_qs, u"每日提醒 · 20:00"_qs},
        {u"07:05"_qs, true, u"07:05"_qs, u"每日提醒 · 07:05"_qs},
        {u"21:30"_qs, false, u"21:30"_qs, u"打卡提醒"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toStdString());
        EntitySheetForm form;
        form.start({}, {}, palette, c.time, false, false, c.reminder);
        EXPECT_EQ(form.timeChipLabel(), c.timeLabel);
        EXPECT_EQ(form.reminderChipLabel(), c.reminderLabel);
    }
    // The setter works without start() and pads both parts to two digits, the same form in which
    // start() takes a time.
    EntitySheetForm form;
    form.setTimeOfDay(7, 5);
    EXPECT_EQ(form.time(), u"07:05"_qs);
}

TEST(EntitySheetForm, TheTickIsBlackOnlyOnLightSwatches)
{
    // The limit lies between C9A227, which still gets a light tick, and F5E6A0, which gets a dark
    // one.
    const struct Case {
        QString color;
        bool dark;
    } cases[] = {
        {u"FFFFFF"_qs, true}, {u"F5E6A0"_qs, true}, {u"C9A227"_qs, false}, {u"3E6B4F"_qs, false}, {u"000000"_qs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color.toStdString());
        EXPECT_EQ(EntitySheetForm::darkTickOn(c.color), c.dark);
    }
}
