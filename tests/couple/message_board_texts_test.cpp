// Day pills, time rows and groups of the message board.

#include "couple/message_board_texts.h"

#include "support/scoped_clock.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

// Checks the functions that turn message data into the board's words, each called directly with
// fixed input and without a model. Day labels depend only on the two dates passed in, while the
// time labels take epoch milliseconds and read the local zone, which a ScopedClock sets. The rest
// covers where a group of bubbles ends and how notes and quotes are worded.
TEST(MessageBoardTexts, ADayReadsRelativeToTodayByCalendarDays)
{
    struct Case {
        QDate day;
        QDate today;
        QString expected;
    };
    // Being yesterday wins over the change of year: on 1 January 2026, 31 December reads 昨天, while
    // 30 December is two days back and gets its year. Month and day are not padded.
    const Case cases[] = {
        {QDate(2026, 3, 5), QDate(2026, 3, 5), u"今天"_s},
        {QDate(2026, 3, 4), QDate(2026, 3, 5), u"昨天"_s},
        // The day after the clock moves forward is 23 hours long: still yesterday.
        {QDate(2026, 3, 29), QDate(2026, 3, 30), u"昨天"_s},
        {QDate(2025, 12, 31), QDate(2026, 1, 1), u"昨天"_s},
        {QDate(2026, 3, 3), QDate(2026, 3, 5), u"3月3日"_s},
        {QDate(2026, 11, 20), QDate(2026, 12, 15), u"11月20日"_s},
        {QDate(2025, 12, 30), QDate(2026, 1, 1), u"2025年12月30日"_s},
        {QDate(2026, 3, 6), QDate(2026, 3, 5), u"3月6日"_s}, // a partner's clock ahead of ours
    };
    for (const Case& c : cases)
        EXPECT_EQ(message_board::dayLabel(c.day, c.today), c.expected) << c.day.toString(Qt::ISODate).toStdString();
}

TEST(MessageBoardTexts, TimesAreLocalAndPadded)
{
    // The zone of this clock is the local one for the labels; without it they would depend on the
    // machine.
    ScopedClock clock(QDateTime(QDate(2026, 3, 29), QTime(12, 0), QTimeZone("Europe/Berlin")));
    struct Case {
        QDateTime at;
        QString time;
        QString full;
    };
    // Berlin moves its clock forward at 01:00 UTC on this day, so 00:30 UTC is one hour behind
    // local time and 01:30 UTC is two.
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(9, 5), QTimeZone("Europe/Berlin")), u"09:05"_s, u"2026-03-05 09:05"_s},
        // The same moment told in another zone is shown in the local one.
        {QDateTime(QDate(2026, 3, 29), QTime(0, 30), QTimeZone::utc()), u"01:30"_s, u"2026-03-29 01:30"_s},
        {QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone::utc()), u"03:30"_s, u"2026-03-29 03:30"_s},
    };
    for (const Case& c : cases) {
        // Milliseconds carry no zone, so the label cannot depend on the one the case was written
        // in.
        const qint64 ms = c.at.toMSecsSinceEpoch();
        EXPECT_EQ(message_board::timeLabel(ms), c.time);
        EXPECT_EQ(message_board::fullTimeLabel(ms), c.full);
    }
}

TEST(MessageBoardTexts, NotesAndChangesOfSenderBreakAGroup)
{
    const CoupleMessage mine{.id = u"1"_s, .byAccountId = u"me"_s, .kind = u"text"_s, .text = u"嗨"_s};
    const CoupleMessage mineAgain{.id = u"2"_s, .byAccountId = u"me"_s, .kind = u"text"_s, .text = u"在吗"_s};
    const CoupleMessage theirs{.id = u"3"_s, .byAccountId = u"ta"_s, .kind = u"text"_s, .text = u"在"_s};
    const CoupleMessage recalled{
        .id = u"4"_s, .byAccountId = u"me"_s, .kind = u"deleted"_s, .text = u"撤回了一条消息"_s};
    const CoupleMessage notice{.id = u"5"_s, .byAccountId = u"me"_s, .kind = u"system"_s, .text = u"绑定成功"_s};
    // An ordinary text by its kind; only the sender makes it a system message.
    const CoupleMessage fromSystem{.id = u"6"_s, .byAccountId = u"system"_s, .kind = u"text"_s, .text = u"完成了"_s};
    struct Case {
        const char* name;
        CoupleMessage a;
        CoupleMessage b;
        bool breaks;
    };
    // The last case compares a message with itself: even with the same sender, a system message
    // never joins a group.
    const Case cases[] = {
        {"same sender", mine, mineAgain, false},
        {"other sender", mine, theirs, true},
        {"recalled", mine, recalled, true},
        {"system kind", notice, mine, true},
        {"system sender", fromSystem, fromSystem, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message_board::breaksGroup(c.a, c.b), c.breaks) << c.name;

    // The flag says whether the message is the own one, and the name is used only when it is not.
    // A system notice keeps its text and takes no name.
    EXPECT_EQ(message_board::noteText(recalled, true, u"小博"_s), u"你撤回了一条消息"_s);
    EXPECT_EQ(message_board::noteText(recalled, false, u"小博"_s), u"小博撤回了一条消息"_s);
    EXPECT_EQ(message_board::noteText(notice, false, u"小博"_s), u"绑定成功"_s);
    EXPECT_EQ(message_board::quotedText(recalled), u"撤回了一条消息"_s);
    EXPECT_EQ(message_board::quotedText(theirs), u"在"_s);
}
