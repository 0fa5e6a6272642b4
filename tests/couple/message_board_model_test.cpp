// The board's rows: what each bubble shows from its neighbours, and how the rows follow the
// engine's list (ranges, never a reset for an arrival).

#include "couple/board_session.h"
#include "couple/message_board_model.h"

#include "support/scoped_clock.h"
#include "support/scoped_today.h"
#include "support/sync_device.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Drives MessageBoardModel through the sync object of a SyncDevice and checks what each row then
// shows. A test puts messages into the sync, oldest first, binds the model with setSources, then
// changes the list and calls notifyListeners; the model answers with row signals, and its rows
// count from the newest message. Updates made in steps are checked against a second model built
// over the same list. The fixture holds the clock at noon in Berlin on 30 March 2026, which
// decides labels such as 今天 and 昨天.
const QTimeZone berlin("Europe/Berlin");

// Berlin wall time in 2026 as epoch milliseconds. Summer time starts on 29 March, so at(3, 3, 9)
// is 08:00 UTC but at(3, 30, 9) is 07:00 UTC.
qint64 at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin).toMSecsSinceEpoch();
}

// The body is built from the id, so a quote's text tells which message it came from: id t1 reads 说
// t1.
CoupleMessage text(const QString& id, const QString& by, qint64 createdAt, std::optional<QString> replyTo = {})
{
    return {.id = id,
            .byAccountId = by,
            .kind = u"text"_s,
            .text = u"说 "_s + id,
            .createdAt = createdAt,
            .replyTo = std::move(replyTo)};
}

class BoardModelTest : public ::testing::Test {
protected:
    BoardModelTest()
    {
        // Messages by "me" count as the own ones; the tests write the partner's as "ta", and the
        // name set here is what quotes of them show as author.
        device.sync->accountId = u"me"_s;
        device.sync->partnerName = u"小博"_s;
    }

    void show(QList<CoupleMessage> messages)
    {
        // The new list is in place before the listeners hear of it, so whatever they read during
        // the call is already the new state. Before setSources the call only prepares the data, as
        // the model is not bound yet.
        device.sync->messages = std::move(messages);
        device.sync->notifyListeners();
    }

    [[nodiscard]] QVariant role(const MessageBoardModel& model, int row, MessageBoardModel::Role r) const
    {
        return model.data(model.index(row), r);
    }
    [[nodiscard]] QVariant role(int row, MessageBoardModel::Role r) const { return role(model, row, r); }

    // Every role of every row, as a fresh model over the same list shows them.
    void expectSameAsFreshModel()
    {
        // A session of its own keeps this comparison from marking messages as shown in the
        // fixture's session. It is declared before the fresh model, so it outlives the model that
        // points to it.
        BoardSession otherSession;
        MessageBoardModel fresh;
        fresh.setSources(device.sync.get(), &otherSession);
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the loop
        // from comparing rows that one of the models does not have.
        ASSERT_EQ(model.rowCount(), fresh.rowCount());
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int r : model.roleNames().keys()) {
                // The fresh model has an empty session and shows every proven message as fresh,
                // while the tested model may have settled them, so this role may differ.
                if (r == MessageBoardModel::FreshRole)
                    continue;
                EXPECT_EQ(role(row, MessageBoardModel::Role(r)), role(fresh, row, MessageBoardModel::Role(r)))
                    << "row " << row << " role " << model.roleNames().value(r).toStdString();
            }
        }
    }

    // The order of these members matters. The clock must exist before the object that takes it on
    // the next line, and the model, declared last, is destroyed first, while the sync and the
    // session it points to are still alive.
    ScopedClock clock{QDateTime(QDate(2026, 3, 30), QTime(12, 0), berlin)};
    ScopedToday days{clock.clock()};
    SyncDevice device;
    BoardSession session;
    MessageBoardModel model;
};

} // namespace

TEST_F(BoardModelTest, GroupsDayPillsAndTheTickFollowTheNeighbours)
{
    // Oldest first. m1 and m2 form one group, t1 stands alone, the recalled r1 is a note that
    // belongs to no group, and m3 to m5 form the last group.
    show({
        text(u"old"_s, u"ta"_s, QDateTime(QDate(2025, 12, 30), QTime(20, 0), berlin).toMSecsSinceEpoch()),
        text(u"m1"_s, u"me"_s, at(3, 3, 9)),
        text(u"m2"_s, u"me"_s, at(3, 3, 9, 1)),
        text(u"t1"_s, u"ta"_s, at(3, 29, 23, 30)),
        {.id = u"r1"_s,
         .byAccountId = u"me"_s,
         .kind = u"deleted"_s,
         .text = u"撤回了一条消息"_s,
         .createdAt = at(3, 30, 8)},
        text(u"m3"_s, u"me"_s, at(3, 30, 9)),
        text(u"m4"_s, u"me"_s, at(3, 30, 9, 5), u"t1"_s),
        text(u"m5"_s, u"me"_s, at(3, 30, 9, 6)),
    });
    model.setSources(device.sync.get(), &session);
    // The day is expected only on the oldest message of its calendar day: r1 opens 30 March, so m3
    // to m5 have none. The time shows on the last of a group and on a quote, and the tick only on
    // m5, the newest own message.
    struct Row {
        const char* id;
        bool first, last, showTime;
        QString day;
        QString tick;
    };
    // Newest first, as the rows stand from the bottom of the board upwards.
    const Row rows[] = {
        {"m5", false, true, true, {}, u"single"_s},
        {"m4", false, false, true, {}, {}}, // a quote shows its time inside a group
        {"m3", true, false, false, {}, {}},
        {"r1", true, true, true, u"今天"_s, {}},
        {"t1", true, true, true, u"昨天"_s, {}},
        {"m2", false, true, true, {}, {}},
        {"m1", true, false, false, u"3月3日"_s, {}},
        {"old", true, true, true, u"2025年12月30日"_s, {}},
    };
    // Stops the test before the loop could index past the expected rows.
    ASSERT_EQ(model.rowCount(), int(std::size(rows)));
    for (int row = 0; row < model.rowCount(); ++row) {
        const Row& expected = rows[row];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(role(row, MessageBoardModel::MessageIdRole).toString(), QString::fromLatin1(expected.id));
        EXPECT_EQ(role(row, MessageBoardModel::FirstOfGroupRole).toBool(), expected.first);
        EXPECT_EQ(role(row, MessageBoardModel::LastOfGroupRole).toBool(), expected.last);
        EXPECT_EQ(role(row, MessageBoardModel::ShowTimeRole).toBool(), expected.showTime);
        EXPECT_EQ(role(row, MessageBoardModel::DayLabelRole).toString(), expected.day);
        EXPECT_EQ(role(row, MessageBoardModel::TickRole).toString(), expected.tick);
    }
    // Row 3 is r1. The stored text names nobody; the note puts 你 in front because the message is
    // the own one.
    EXPECT_EQ(role(3, MessageBoardModel::NoteTextRole).toString(), u"你撤回了一条消息"_s);
    EXPECT_EQ(role(1, MessageBoardModel::QuoteAuthorRole).toString(), u"小博"_s);
    EXPECT_EQ(role(1, MessageBoardModel::QuoteTextRole).toString(), u"说 t1"_s);

    // The read mark equals the time of m5 to the millisecond, so this pins the boundary: a message
    // sent exactly at the mark counts as read.
    device.sync->partnerReadAt = at(3, 30, 9, 6);
    device.sync->notifyListeners();
    EXPECT_EQ(role(0, MessageBoardModel::TickRole).toString(), u"double"_s);
}

// What a list view holds of the rows: the ticks it read when the model announced each change.
class RecordedTicks {
public:
    // Ticks are read again only when a signal says so. If the model moved the tick without
    // announcing the row that lost it, the old tick would stay in this copy, which asking the
    // model directly would not reveal. The lambdas hold this object and the connections end only
    // with the model, so the recorder has to outlive the model's last change.
    explicit RecordedTicks(const MessageBoardModel& model) : _model(model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { readAll(); });
        // Rows go in from first upwards, so each index is already valid in the copy: for first 0
        // and last 1, row 0 is inserted and then row 1.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row)
                _ticks.insert(row, tickAt(row));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last) { _ticks.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& top, const QModelIndex& bottom) {
                             for (int row = top.row(); row <= bottom.row(); ++row)
                                 _ticks[row] = tickAt(row);
                         });
        readAll();
    }

    [[nodiscard]] QStringList ticks() const { return _ticks; }

private:
    [[nodiscard]] QString tickAt(int row) const
    {
        return _model.data(_model.index(row), MessageBoardModel::TickRole).toString();
    }
    // Starts from an empty copy, as a reset says nothing about which rows survived.
    void readAll()
    {
        _ticks.clear();
        for (int row = 0; row < _model.rowCount(); ++row)
            _ticks.append(tickAt(row));
    }

    const MessageBoardModel& _model;
    QStringList _ticks;
};

// Only the newest own message carries the tick, as the view shows it after each change.
TEST_F(BoardModelTest, TheViewShowsOneTickAsOwnMessagesFollowEachOther)
{
    show({text(u"m1"_s, u"me"_s, at(3, 30, 9))});
    model.setSources(device.sync.get(), &session);
    const RecordedTicks view(model);
    // Each step works on the list the step before left, and its ticks are listed newest first. The
    // third own message is the telling one: m3 arrives at row 0, and m2 must lose its tick at row
    // 2 although t1 lies between them.
    const struct Step {
        const char* name;
        std::function<void(QList<CoupleMessage>&)> change;
        QStringList ticks;
    } steps[] = {
        {"a second own message",
         [](QList<CoupleMessage>& m) { m.append(text(u"m2"_s, u"me"_s, at(3, 30, 9, 1))); },
         {u"single"_s, {}}},
        {"the partner answers",
         [](QList<CoupleMessage>& m) { m.append(text(u"t1"_s, u"ta"_s, at(3, 30, 9, 2))); },
         {{}, u"single"_s, {}}},
        {"a third own message",
         [](QList<CoupleMessage>& m) { m.append(text(u"m3"_s, u"me"_s, at(3, 30, 9, 3))); },
         {u"single"_s, {}, {}, {}}},
        {"an older page comes in",
         [](QList<CoupleMessage>& m) { m.prepend(text(u"m0"_s, u"me"_s, at(3, 30, 8))); },
         {u"single"_s, {}, {}, {}, {}}},
        {"the newest is recalled",
         [](QList<CoupleMessage>& m) {
             // The recalled message keeps its id and time, so its row stays at the bottom as a
             // note. The tick falls back to m2, now at row 2 behind m3 and t1.
             m.last() = {.id = u"m3"_s,
                         .byAccountId = u"me"_s,
                         .kind = u"deleted"_s,
                         .text = u"撤回了一条消息"_s,
                         .createdAt = at(3, 30, 9, 3)};
         },
         {{}, {}, u"single"_s, {}, {}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QList<CoupleMessage> next = device.sync->messages;
        step.change(next);
        show(next);
        EXPECT_EQ(view.ticks(), step.ticks);
    }
    // 09:02 is later than m2 at 09:01, so the tick turns double, and the view must hear of it
    // although no message changed.
    device.sync->partnerReadAt = at(3, 30, 9, 2);
    device.sync->notifyListeners();
    EXPECT_EQ(view.ticks(), (QStringList{{}, {}, u"double"_s, {}, {}}));
}

TEST_F(BoardModelTest, QuotesFollowTheQuotedMessage)
{
    // From the newest, the rows are c, b, the later a and the earlier a.
    show({
        text(u"a"_s, u"me"_s, at(3, 30, 8)),
        text(u"a"_s, u"me"_s, at(3, 30, 8, 1)), // a repeated id: the later one is quoted
        text(u"b"_s, u"ta"_s, at(3, 30, 9), u"a"_s),
        text(u"c"_s, u"ta"_s, at(3, 30, 10), u"gone"_s),
    });
    // Index 1 is the later a. Its text is changed so that the two can be told apart in the quote;
    // no notification is needed, as the model is bound only afterwards.
    device.sync->messages[1].text = u"后来的"_s;
    model.setSources(device.sync.get(), &session);
    EXPECT_FALSE(role(0, MessageBoardModel::HasQuoteRole).toBool()); // not on the board: not drawn
    EXPECT_TRUE(role(1, MessageBoardModel::HasQuoteRole).toBool());
    EXPECT_EQ(role(1, MessageBoardModel::QuoteAuthorRole).toString(), u"我"_s);
    EXPECT_EQ(role(1, MessageBoardModel::QuoteTextRole).toString(), u"后来的"_s);

    // Only the kind changes and the text stays 后来的, so the expected quote can come only from the
    // kind. The quoting message b is untouched, yet what it shows has to follow.
    device.sync->messages[1].kind = u"deleted"_s;
    device.sync->notifyListeners();
    EXPECT_EQ(role(1, MessageBoardModel::QuoteTextRole).toString(), u"撤回了一条消息"_s);
}

TEST_F(BoardModelTest, AnArrivalIsOneInsertedRowAndItsNeighboursUpdate)
{
    QList<CoupleMessage> messages;
    for (int i = 0; i < 50; ++i)
        messages.append(text(QString::number(i), i % 3 ? u"me"_s : u"ta"_s, at(3, 30, 8) + i * 1000));
    // One second apart, with every third message from the partner. The newest, number 49, is an
    // own one and holds the tick until the arrival takes it over.
    show(messages);
    model.setSources(device.sync.get(), &session);
    // The spies start after setSources, so the first filling of the rows is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    device.sync->messages.append(text(u"new"_s, u"me"_s, at(3, 30, 9)));
    device.sync->notifyListeners();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 0);
    // The previous newest message (its group and tick) and the previous newest own message.
    for (const QList<QVariant>& change : changed) {
        const int top = change.at(0).value<QModelIndex>().row();
        const int bottom = change.at(1).value<QModelIndex>().row();
        // Each change names a single row, and none lies beyond row 2: an arrival must not repaint
        // the other messages of a long board.
        EXPECT_EQ(top, bottom);
        EXPECT_LE(top, 2);
    }
    expectSameAsFreshModel();

    // Nothing new: no signal at all.
    inserted.clear();
    changed.clear();
    device.sync->notifyListeners();
    EXPECT_EQ(inserted.count() + changed.count(), 0);
}

TEST_F(BoardModelTest, AMergedListMovesTheRowsWithoutAReset)
{
    QList<CoupleMessage> messages;
    for (int i = 0; i < 8; ++i)
        messages.append(text(QString::number(i), i % 2 ? u"me"_s : u"ta"_s, at(3, 29, 8) + i * 60'000));
    // show takes a copy, so the original eight messages remain here for the last case to restore.
    show(messages);
    model.setSources(device.sync.get(), &session);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    struct Case {
        const char* name;
        std::function<void(QList<CoupleMessage>&)> change;
    };
    // The cases build on one another. After the first the ids are 2 to 7, after the second 2, 3,
    // mid, 4, 5, 6, 7, so the third recalls 4 and the fourth swaps 3 and 5. The swap leaves the
    // times out of order, and the rows must follow the list rather than the times.
    const Case cases[] = {
        {"oldest cut off", [](QList<CoupleMessage>& m) { m.remove(0, 2); }},
        {"older page in the middle",
         [](QList<CoupleMessage>& m) { m.insert(2, text(u"mid"_s, u"ta"_s, m.at(1).createdAt + 1)); }},
        {"recalled in place",
         [](QList<CoupleMessage>& m) {
             m[3] = {.id = m[3].id,
                     .byAccountId = m[3].byAccountId,
                     .kind = u"deleted"_s,
                     .text = u"撤回了一条消息"_s,
                     .createdAt = m[3].createdAt};
         }},
        {"two swapped", [](QList<CoupleMessage>& m) { m.swapItemsAt(1, 4); }},
        {"one gone and one arrived",
         [](QList<CoupleMessage>& m) {
             // One row goes and another comes within a single notification, so the list has seven
             // messages before and after; its length alone would not show that anything changed.
             m.removeAt(2);
             m.append(text(u"late"_s, u"me"_s, at(3, 30, 11)));
         }},
        {"all gone", [](QList<CoupleMessage>& m) { m.clear(); }},
        {"all back", [messages](QList<CoupleMessage>& m) { m = messages; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CoupleMessage> next = device.sync->messages;
        c.change(next);
        show(next);
        expectSameAsFreshModel();
    }
    EXPECT_EQ(resets.count(), 0);

    // Repeated ids cannot be matched one by one: the rows start over, and still show the list.
    QList<CoupleMessage> repeated = device.sync->messages;
    // Puts a second copy of id 7 near the oldest end, so one id stands for two rows. Exactly one
    // reset is expected, the only one in this test.
    repeated.insert(1, repeated.last());
    show(repeated);
    EXPECT_EQ(resets.count(), 1);
    expectSameAsFreshModel();
}

TEST_F(BoardModelTest, MessagesAreFreshOnlyTheFirstTimeTheBoardShowsThem)
{
    show({text(u"1"_s, u"ta"_s, at(3, 30, 8)), text(u"2"_s, u"me"_s, at(3, 30, 9))});
    // Listens before setSources, because binding the model is already what announces the first
    // arrivals.
    QSignalSpy arrivals(&model, &MessageBoardModel::freshArrived);
    model.setSources(device.sync.get(), &session);
    EXPECT_TRUE(role(0, MessageBoardModel::FreshRole).toBool());
    EXPECT_TRUE(role(1, MessageBoardModel::FreshRole).toBool());
    ASSERT_EQ(arrivals.count(), 1);
    // The signal carries the number of new messages, own ones included: here one from each person.
    EXPECT_EQ(arrivals.at(0).at(0).toInt(), 2);
    model.settleFresh();
    EXPECT_FALSE(role(0, MessageBoardModel::FreshRole).toBool());

    // Only the added message may be fresh; number 2, now at row 1, was settled and must not become
    // fresh again because the list changed.
    device.sync->messages.append(text(u"3"_s, u"me"_s, at(3, 30, 10)));
    device.sync->notifyListeners();
    EXPECT_TRUE(role(0, MessageBoardModel::FreshRole).toBool());
    EXPECT_FALSE(role(1, MessageBoardModel::FreshRole).toBool());
    EXPECT_EQ(arrivals.last().at(0).toInt(), 1);

    // The board comes back (a new model, the bound view's session): nothing replays.
    MessageBoardModel again;
    QSignalSpy againArrivals(&again, &MessageBoardModel::freshArrived);
    // The same session is passed on purpose: what has been shown is remembered there and not in
    // the model, so it survives a new one.
    again.setSources(device.sync.get(), &session);
    for (int row = 0; row < again.rowCount(); ++row)
        EXPECT_FALSE(role(again, row, MessageBoardModel::FreshRole).toBool());
    EXPECT_EQ(againArrivals.count(), 0);
}

TEST_F(BoardModelTest, DaySeparatorsNameTheNewDayWithoutAReset)
{
    // Days apart in Shanghai as well.
    show({text(u"t1"_s, u"ta"_s, at(3, 29, 12)), text(u"m1"_s, u"me"_s, at(3, 30, 9))});
    model.setSources(device.sync.get(), &session);
    for (const DayTurn& turn : dayTurnsFrom(QDate(2026, 3, 30))) {
        SCOPED_TRACE(turn.name);
        // Puts the clock back to the start of this turn, as the one before has moved it. The spy
        // below is made afterwards and so counts only the turn itself.
        days.startAt(turn.before);
        ASSERT_EQ(role(0, MessageBoardModel::DayLabelRole).toString(), u"今天"_s);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        turn.turn(days);

        EXPECT_EQ(resets.count(), 0);
        // A turn may end on the next day or on some other one. On 31 March the message of the 30th
        // is one day old and reads 昨天; otherwise it reads as a date, as the one of the 29th does
        // in either case.
        const bool nextDay = turn.after == QDate(2026, 3, 31);
        EXPECT_EQ(role(0, MessageBoardModel::DayLabelRole).toString(), nextDay ? u"昨天"_s : u"3月30日"_s);
        EXPECT_EQ(role(1, MessageBoardModel::DayLabelRole).toString(), u"3月29日"_s);
        expectSameAsFreshModel();
    }
}

// The zone set on the same calendar day: no new day, but every bubble's time reads in the new
// zone, and a message just after midnight in Berlin falls on the day before in London.
TEST_F(BoardModelTest, AZoneSetOnTheSameDayMovesTheTimesAndTheirDays)
{
    // 00:30 in Berlin is 22:30 UTC on the 29th, which London, an hour behind Berlin, shows as
    // 23:30 that evening. Noon in Berlin is 11:00 in London, so today stays the 30th.
    show({text(u"t1"_s, u"ta"_s, at(3, 30, 0, 30)), text(u"m1"_s, u"me"_s, at(3, 30, 9))});
    model.setSources(device.sync.get(), &session);
    const auto labels = [this] {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << role(row, MessageBoardModel::DayLabelRole).toString()
                  << role(row, MessageBoardModel::TimeLabelRole).toString();
        return shown;
    };
    // In Berlin both messages fall on the 30th, so only the older one carries the day. After the
    // move they lie on different days and each needs its own.
    ASSERT_EQ(labels(), (QStringList{QString(), u"09:00"_s, u"今天"_s, u"00:30"_s}));
    QSignalSpy told(&model, &QAbstractItemModel::dataChanged);

    days.moveToZone(QTimeZone("Europe/London"));

    EXPECT_EQ(labels(), (QStringList{u"今天"_s, u"08:00"_s, u"昨天"_s, u"23:30"_s}));
    ASSERT_FALSE(told.isEmpty());
    // The last change covers row 0 to row 1, the whole board, since every time label moved.
    EXPECT_EQ(told.last().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(told.last().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(role(1, MessageBoardModel::FullTimeLabelRole).toString(), u"2026-03-29 23:30"_s);
    expectSameAsFreshModel();
}

TEST_F(BoardModelTest, AnUnverifiedMessageIsNeitherPersonsAndRaisesNothing)
{
    // The server's words in either name, between the two people's own.
    CoupleMessage inMyName = text(u"2"_s, u"me"_s, at(3, 30, 9, 1));
    // The sender's id still says "me"; the flag alone must take the message away from the own
    // side.
    inMyName.unverified = true;
    CoupleMessage inTheirName = text(u"4"_s, u"ta"_s, at(3, 30, 9, 3), u"1"_s);
    inTheirName.unverified = true;
    show({text(u"1"_s, u"me"_s, at(3, 30, 9)), inMyName, text(u"3"_s, u"ta"_s, at(3, 30, 9, 2)), inTheirName,
          text(u"5"_s, u"ta"_s, at(3, 30, 9, 4), u"4"_s)});
    QSignalSpy arrivals(&model, &MessageBoardModel::freshArrived);
    model.setSources(device.sync.get(), &session);

    struct Case {
        int row;
        bool unverified;
        bool mine;
        QString tick;
        bool firstOfGroup;
        QString quoteAuthor;
    };
    // Rows count from the newest. The own message keeps the tick: the later one in its name is not its.
    const Case cases[] = {
        {0, false, false, QString(), true, u"未验证"_s}, {1, true, false, QString(), true, u"我"_s},
        {2, false, false, QString(), true, QString()},   {3, true, false, QString(), true, QString()},
        {4, false, true, u"single"_s, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(role(c.row, MessageBoardModel::UnverifiedRole).toBool(), c.unverified);
        EXPECT_EQ(role(c.row, MessageBoardModel::MineRole).toBool(), c.mine);
        EXPECT_EQ(role(c.row, MessageBoardModel::TickRole).toString(), c.tick);
        EXPECT_EQ(role(c.row, MessageBoardModel::FirstOfGroupRole).toBool(), c.firstOfGroup);
        EXPECT_EQ(role(c.row, MessageBoardModel::QuoteAuthorRole).toString(), c.quoteAuthor);
    }
    // Only the three proven messages count as arrivals for the jump pill.
    ASSERT_EQ(arrivals.count(), 1);
    EXPECT_EQ(arrivals.at(0).at(0).toInt(), 3);

    // An unverified message that comes in alone must raise no signal at all, not even one with a
    // count of zero.
    CoupleMessage later = text(u"6"_s, u"ta"_s, at(3, 30, 9, 5));
    later.unverified = true;
    device.sync->messages.append(later);
    device.sync->notifyListeners();
    EXPECT_EQ(arrivals.count(), 1);
}
