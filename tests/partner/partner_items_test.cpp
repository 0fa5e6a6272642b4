/*
 * Checks the texts and icons a partner's tasks and comments are shown with, then the view that
 * counts the comments on a task and the sheet that sends new ones. Both objects work on a
 * FakePartnerComments, which records a send and answers it without suspending, so a test can look
 * at the outcome right after the call. A failed send is reported through the current TopToast,
 * which the sheet's fixture installs before a test body and takes away afterwards.
 */
#include "fake_partner_comments.h"
#include "support/manual_timers.h"
#include "components/top_toast.h"
#include "util/dates.h"
#include "partner/partner_item_views.h"
#include "partner/partner_items.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::partner_items;

namespace {

// Weekdays count from 1 for Monday to 7 for Sunday. The list is stored as given, even with numbers
// outside that range, so the label has to do the filtering itself.
PlanTask weeklyTask(QList<int> weekdays)
{
    PlanTask task;
    task.repeatMode = TaskRepeatMode::weekly;
    task.repeatWeekdays = std::move(weekdays);
    return task;
}

// The target kind is fixed to a task, so a test about a habit has to overwrite it. The value lands
// in either the emoji or the text, depending on the kind.
CoupleComment commentOn(const QString& targetId, const QString& kind, const QString& emojiOrText)
{
    CoupleComment comment;
    comment.targetId = targetId;
    comment.targetKind = u"task"_qs;
    comment.kind = kind;
    if (kind == u"emoji"_qs)
        comment.emoji = emojiOrText;
    else
        comment.text = emojiOrText;
    return comment;
}

} // namespace

TEST(PartnerItems, RepeatLabelNamesTheWeekdaysInTheirStoredOrder)
{
    PlanTask daily;
    daily.repeatMode = TaskRepeatMode::daily;
    const struct Case {
        const char* name;
        PlanTask task;
        QString label;
    } cases[] = {
        {"no repeat", PlanTask{}, {}},
        {"daily", daily, u"每天"_qs},
        {"Monday and Friday", weeklyTask({1, 5}), u"每周一、五"_qs},
        {"stored order kept", weeklyTask({7, 2}), u"每周日、二"_qs},
        {"numbers outside the week left out", weeklyTask({0, 3, 8}), u"每周三"_qs},
    };
    // The stored order decides the label: {7, 2} reads Sunday, Tuesday and is not sorted, while
    // {0, 3, 8} keeps just the 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repeatLabel(c.task), c.label);
    }
}

TEST(PartnerItems, DetailLineJoinsTheGivenParts)
{
    // A Friday, so the weekly task on days 1 and 5 does fall on it.
    const QDate day(2025, 3, 7);
    PlanTask bare;
    PlanTask done = bare;
    done.done = true;
    PlanTask full;
    full.date = u"2025-03-07"_qs;
    full.start = u"09:00"_qs;
    full.remindBefore = 30;
    PlanTask noLead = full;
    // A lead of 0 drops its part together with the separator, leaving date, time and state.
    noLead.remindBefore = 0;
    PlanTask weekly = weeklyTask({1, 5});
    // The done flag stays untouched here: a repeating task counts as done on a day when that day's
    // key is among its done dates.
    weekly.doneDates = {dateKey(day)};
    const struct Case {
        const char* name;
        PlanTask task;
        QString line;
    } cases[] = {
        {"nothing set, not done", bare, u"还没完成"_qs},
        {"nothing set, done", done, u"已完成"_qs},
        {"date, time and lead", full, u"2025-03-07 · 09:00 · "_qs + remindBeforeHuman(30) + u" · 还没完成"_qs},
        {"a lead of 0 is left out", noLead, u"2025-03-07 · 09:00 · 还没完成"_qs},
        {"weekly, done on the day", weekly, u"每周一、五 · 已完成"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(taskDetailLine(c.task, day), c.line);
    }
}

TEST(PartnerItems, StoredReactionsShowAsTheirKind)
{
    // A reaction may be stored as a name or as the emoji itself, and both give the same look. One
    // with nothing stored falls back to the heart's.
    const struct Case {
        QString stored;
        QString label;
        QString icon;
    } cases[] = {
        {u"like"_qs, u"赞"_qs, u"thumb_up"_qs},
        {u"👍"_qs, u"赞"_qs, u"thumb_up"_qs},
        {u"cheer"_qs, u"祝贺"_qs, u"celebration"_qs},
        {u"🎉"_qs, u"祝贺"_qs, u"celebration"_qs},
        {u"love"_qs, u"喜欢"_qs, u"favorite"_qs},
        {u"❤️"_qs, u"喜欢"_qs, u"favorite"_qs},
        {{}, u"喜欢"_qs, u"favorite"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const ReactionLook& look = reactionLookOf(c.stored);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.icon, c.icon);
        // The sent line is built from the same look, with the label turned into a sentence: a
        // stored "like" gives 赞 and then 赞了 TA. A note keeps its own text and gets the chat
        // bubble.
        const QVariantMap line = sentLine(commentOn(u"t1"_qs, u"emoji"_qs, c.stored));
        EXPECT_EQ(line.value(u"text"_qs).toString(), c.label + u"了 TA"_qs);
        EXPECT_EQ(line.value(u"icon"_qs).toString(), c.icon);
    }
    const QVariantMap note = sentLine(commentOn(u"t1"_qs, u"text"_qs, u"周末一起去"_qs));
    EXPECT_EQ(note.value(u"text"_qs).toString(), u"周末一起去"_qs);
    EXPECT_EQ(note.value(u"icon"_qs).toString(), u"chat_bubble_outline"_qs);
}

TEST(PartnerTaskView, CountsTheCommentsSentOnTheTask)
{
    test::FakePartnerComments comments;
    PartnerTaskView view;
    view.setComments(&comments);
    view.setTaskJson(QJsonObject{{u"id"_qs, u"t1"_qs}, {u"title"_qs, u"跑步"_qs}});
    EXPECT_EQ(view.commentCount(), 0);
    int changes = 0;
    // Connected after the set-up, so signals from setting the comments and the task are not
    // counted.
    QObject::connect(&view, &PartnerTaskView::changed, [&changes] { ++changes; });
    // Two of the three are on t1, one reaction and one note, and both count. Assigning the list
    // emits nothing, hence the signal sent by hand below.
    comments.comments = {commentOn(u"t1"_qs, u"emoji"_qs, u"like"_qs), commentOn(u"t2"_qs, u"text"_qs, u"好"_qs),
                         commentOn(u"t1"_qs, u"text"_qs, u"加油"_qs)};
    emit comments.changed();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view.commentCount(), 2);
    EXPECT_EQ(view.title(), u"跑步"_qs);
}

// Members are destroyed in reverse order, so the sheet goes before the comments it was given, and
// the toast before its timers. The destructor body runs ahead of that and clears the current toast
// while it still exists.
class EvaluateSheetTest : public ::testing::Test {
protected:
    EvaluateSheetTest()
    {
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
        openOnTheHabit(sheet);
    }
    ~EvaluateSheetTest() override { TopToast::setCurrent(nullptr); }

    // As the habits screen opens the sheet.
    void openOnTheHabit(EvaluateSheetController& opened)
    {
        opened.setComments(&comments);
        // Properties are set by name, as QML does. A misspelt name would not fail here, as QObject
        // would just add a dynamic property; it would show up later in the recorded send or the
        // heading.
        opened.setProperty("targetId", u"h1"_qs);
        opened.setProperty("targetKind", u"habit"_qs);
        opened.setProperty("displayTitle", u"早起"_qs);
        opened.setProperty("kindLabel", u"习惯"_qs);
    }

    test::ManualTimers timers;
    TopToast toast{timers};
    test::FakePartnerComments comments;
    EvaluateSheetController sheet;
};

TEST_F(EvaluateSheetTest, SendsReactionsAndTrimmedNotes)
{
    using Sent = test::FakePartnerComments::Sent;
    const struct Case {
        const char* name;
        bool reaction;
        QString input;
        bool closes;
        QList<Sent> sent;
    } cases[] = {
        {"a reaction", true, u"cheer"_qs, true, {{u"早起"_qs, u"h1"_qs, u"habit"_qs, u"cheer"_qs, {}}}},
        {"a note without its blanks",
         false,
         u"  明天也要早起 \n"_qs,
         true,
         {{u"早起"_qs, u"h1"_qs, u"habit"_qs, std::nullopt, u"明天也要早起"_qs}}},
        {"a blank note sends nothing", false, u" \t "_qs, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sheet that has sent its comment refuses further sends, so a row needs a fresh one, and
        // the record is emptied with it.
        EvaluateSheetController opened;
        openOnTheHabit(opened);
        comments.sent.clear();
        int closes = 0;
        // Checked inside the handler because the order matters: the send must already be recorded
        // when the sheet asks to close.
        QObject::connect(&opened, &EvaluateSheetController::closeRequested, [&] {
            EXPECT_EQ(comments.sent.size(), 1) << "the sheet closes once the comment went out";
            ++closes;
        });
        // The result tells whether a send was started. Blanks alone trim to nothing, so that row
        // returns false, records nothing and leaves the sheet open.
        EXPECT_EQ(c.reaction ? opened.sendReaction(c.input) : opened.sendNote(c.input), c.closes);
        EXPECT_EQ(closes, c.closes ? 1 : 0);
        if (c.closes) {
            EXPECT_FALSE(opened.sendReaction(u"like"_qs)) << "a closing sheet sends nothing more";
        }
        EXPECT_EQ(comments.sent, c.sent);
        EXPECT_FALSE(toast.shown());
    }
    EXPECT_EQ(sheet.heading(), u"给 TA 的习惯评价"_qs);
    EXPECT_EQ(sheet.quotedTitle(), u"「早起」"_qs);
}

// The sheet stays with what was typed, and the note can go again.
TEST_F(EvaluateSheetTest, AFailedSendShowsTheEnginesMessageAndKeepsTheSheet)
{
    int closes = 0;
    QObject::connect(&sheet, &EvaluateSheetController::closeRequested, [&] { ++closes; });
    comments.failure = u"网络不通"_qs;
    // True although the send fails: the note was accepted for sending, and the failure is told by
    // the toast instead.
    EXPECT_TRUE(sheet.sendNote(u"加油"_qs));
    EXPECT_TRUE(toast.shown());
    EXPECT_EQ(toast.text(), u"发送失败：网络不通"_qs);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(sheet.sending());

    comments.failure.clear();
    EXPECT_TRUE(sheet.sendNote(u"加油"_qs));
    // The fake records a send before it answers, so the failed attempt counts too.
    EXPECT_EQ(comments.sent.size(), 2);
    EXPECT_EQ(closes, 1);
}

TEST_F(EvaluateSheetTest, ListsWhatWasSentOnTheItem)
{
    CoupleComment onHabit = commentOn(u"h1"_qs, u"emoji"_qs, u"🎉"_qs);
    onHabit.targetKind = u"habit"_qs;
    comments.comments = {onHabit, commentOn(u"h1"_qs, u"text"_qs, u"不是这个"_qs)};
    // No change was signalled after the list was replaced, so the sheet has to read the comments
    // at the moment it is asked.
    const QVariantList sent = sheet.sent();
    ASSERT_EQ(sent.size(), 1) << "a task with the same id is another item";
    EXPECT_EQ(sent[0].toMap().value(u"text"_qs).toString(), u"祝贺了 TA"_qs);
}
