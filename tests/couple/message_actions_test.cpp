// The action sheet of a chat bubble: which rows it offers, quick add, archive and recall.

#include "couple/message_actions.h"

#include "couple/board_session.h"
#include "couple/toast_capture.h"
#include "data/task_list.h"
#include "sync/bound_couple_fixture.h"
#include "support/sqlite_write_lock.h"
#include "util/dates.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the rows' order, so tests can compare the whole sheet or pick a row by position. A row
// without a label would show up as an empty string instead of being skipped.
QStringList rowLabels(const QVariantList& rows)
{
    QStringList labels;
    for (const QVariant& row : rows)
        labels.append(row.toMap().value(u"label"_s).toString());
    return labels;
}

// Each side's actions work on that side's own sync and store, so a change on A reaches B only
// through a sync cycle. Both sides share one toast capture, and only B has a board session, which
// is why the reply is tested on B.
class MessageActionsTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    MessageActionsTest()
    {
        for (MessageActions* side : {&onA, &onB}) {
            side->setSync(side == &onA ? &a.sync() : &b.sync());
            side->setStore(side == &onA ? &a.store() : &b.store());
        }
        sessionB.setSync(&b.sync());
        onB.setSession(&sessionB);
    }

    // A sends the text; both sides then hold it. Its id.
    QString sendFromA(const QString& text)
    {
        EXPECT_TRUE(QCoro::waitFor(a.sync().sendMessage(text)));
        const QString id = a.sync().messages.last().id;
        // B has to hold the message before a test opens it there, because the sheet offers no rows
        // for an id it does not know.
        EXPECT_TRUE(cycleUntil({&b}, [&] { return messageOf(b, id).has_value(); }));
        return id;
    }

    ToastCapture toasts;
    MessageActions onA;
    MessageActions onB;
    BoardSession sessionB;
};

} // namespace

TEST_F(MessageActionsTest, OnlyTheSenderMayRecallAndOnlyATextMessage)
{
    const QString id = sendFromA(u"早安"_s);
    // These two records go straight into A's list and are never sent, so B does not know them and
    // their cases run on A.
    a.sync().messages.append({.id = u"sys"_s, .byAccountId = u"system"_s, .kind = u"system"_s, .text = u"绑定成功"_s});
    a.sync().messages.append({.id = u"pic"_s, .byAccountId = a.account, .kind = u"image"_s, .text = u"图片"_s});
    struct Case {
        const char* name;
        MessageActions* actions;
        QString id;
        QStringList labels;
    };
    // Recall needs both conditions: the partner's text fails on the sender, the own image on the
    // kind, and each then gets just these four rows.
    const QStringList common{u"引用"_s, u"复制"_s, u"快速添加到…"_s, u"归档"_s};
    const Case cases[] = {
        {"own text", &onA, id, common + QStringList{u"撤回"_s}},
        {"partner's text", &onB, id, common},
        {"own message of another kind", &onA, u"pic"_s, common},
        {"system note", &onA, u"sys"_s, {}},
        {"unknown id", &onA, u"none"_s, {}},
    };
    for (const Case& c : cases) {
        c.actions->open(c.id);
        EXPECT_EQ(rowLabels(c.actions->rows()), c.labels) << c.name;
    }
}

TEST_F(MessageActionsTest, ArchiveAndUnarchiveTakeTurnsOnTheSameRow)
{
    const QString id = sendFromA(u"记得带伞"_s);
    QSignalSpy viewWanted(&onB, &MessageActions::archiveViewRequested);
    onB.open(id);
    QCoro::waitFor(onB.act(u"archive"_s));
    ASSERT_TRUE(b.sync().isMessageArchived(id));
    EXPECT_EQ(b.sync().messageArchive().first().value("sender"_L1).toString(), a.name);
    EXPECT_EQ(toasts.texts.last(), u"已归档"_s);
    toasts.toast.tapAction();
    EXPECT_EQ(viewWanted.count(), 1);

    // The same "archive" key works in both directions, depending on the current state. Reopening
    // the sheet gives the fourth row, index 3, its new label.
    onB.open(id);
    EXPECT_EQ(rowLabels(onB.rows()).at(3), u"取消归档"_s);
    QCoro::waitFor(onB.act(u"archive"_s));
    EXPECT_FALSE(b.sync().isMessageArchived(id));
    EXPECT_EQ(toasts.texts.last(), u"已取消归档"_s);
}

TEST_F(MessageActionsTest, AnArchiveChangeThatCannotBeSavedSaysSo)
{
    const QString id = sendFromA(u"记得带伞"_s);
    // Earlier preference writes finish first, so the lock below meets only the archive change.
    b.device->prefs->waitForWrites();
    onB.open(id);
    {
        // The lock is held until the block ends, and the action is awaited inside it, so the save
        // is tried while another writer has the database.
        SqliteWriteLock otherWriter(b.device->prefs->path());
        ASSERT_TRUE(otherWriter.held());
        QCoro::waitFor(onB.act(u"archive"_s));
    }
    EXPECT_FALSE(b.sync().isMessageArchived(id));
    EXPECT_EQ(toasts.texts.last(), u"归档失败，请稍后再试"_s);

    QCoro::waitFor(onB.act(u"archive"_s));
    ASSERT_TRUE(b.sync().isMessageArchived(id));
    b.device->prefs->waitForWrites();
    onB.open(id);
    {
        SqliteWriteLock otherWriter(b.device->prefs->path());
        QCoro::waitFor(onB.act(u"archive"_s));
    }
    // A failed save leaves the state as it was in either direction: not archived above, still
    // archived here, with the row still offering to unarchive.
    EXPECT_TRUE(b.sync().isMessageArchived(id));
    EXPECT_EQ(toasts.texts.last(), u"取消归档失败，请稍后再试"_s);
    EXPECT_EQ(rowLabels(onB.rows()).at(3), u"取消归档"_s);
}

TEST_F(MessageActionsTest, AMessageRecalledWhileTheSheetWasOpenIsNotArchived)
{
    const QString id = sendFromA(u"发错了"_s);
    onB.open(id);
    ASSERT_TRUE(QCoro::waitFor(a.sync().recallMessage(id)));
    // B must have taken in the recall before acting, or it would still see an ordinary text. The
    // message stays in B's list under its id and only its kind changes, which the dereference
    // relies on.
    ASSERT_TRUE(cycleUntil({&b}, [&] { return messageOf(b, id)->kind == u"deleted"_s; }));
    QCoro::waitFor(onB.act(u"archive"_s));
    EXPECT_FALSE(b.sync().isMessageArchived(id));
    EXPECT_EQ(toasts.texts.last(), u"这条消息已撤回，未归档"_s);

    // For the sender it is a note now, without actions.
    onA.open(id);
    EXPECT_TRUE(onA.rows().isEmpty()); // a recalled message is a note now
}

TEST_F(MessageActionsTest, RecallingAnArchivedOwnMessageTakesItOutOfTheArchive)
{
    const QString id = sendFromA(u"收回这句"_s);
    onA.open(id);
    QCoro::waitFor(onA.act(u"archive"_s));
    ASSERT_TRUE(a.sync().isMessageArchived(id));
    QSignalSpy asked(&onA, &MessageActions::recallRequested);
    QCoro::waitFor(onA.act(u"recall"_s));
    ASSERT_EQ(asked.count(), 1); // the view asks first
    // Archiving left a toast behind; clearing it lets the next checks show that a successful
    // recall is silent and a repeated one gives exactly one toast.
    toasts.texts.clear();
    EXPECT_TRUE(QCoro::waitFor(onA.recallNow()));
    EXPECT_FALSE(a.sync().isMessageArchived(id));
    EXPECT_TRUE(toasts.texts.isEmpty());
    EXPECT_FALSE(QCoro::waitFor(onA.recallNow())) << "a recalled message is recalled once";
    EXPECT_EQ(toasts.texts, QStringList{u"这条消息已不在留言板上"_s});
}

TEST_F(MessageActionsTest, CopyAndReplyActOnTheOpenedMessage)
{
    const QString id = sendFromA(u"周六见 🎉"_s);
    onB.open(id);
    QCoro::waitFor(onB.act(u"copy"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"周六见 🎉"_s);
    EXPECT_EQ(toasts.texts.last(), u"已复制"_s);
    QCoro::waitFor(onB.act(u"reply"_s));
    EXPECT_EQ(sessionB.replyToId(), id);
    EXPECT_EQ(sessionB.replyTitle(), u"回复 小安"_s);
}

TEST_F(MessageActionsTest, QuickAddKeepsSixtyCharactersAndCountsAnEmojiAsOne)
{
    // In a QString it takes eight UTF-16 units, three surrogate pairs and two joiners, so counting
    // by size() would go wrong.
    const QString family = u"👨‍👩‍👧"_s; // one character of five code points
    struct Case {
        QString text;
        QString expected;
    };
    // Trimming comes before counting: the third text has 2 + 59 + 1 + 2 = 64 characters but only
    // 60 once trimmed, so it stays whole. The fourth has 61 and is cut after the emoji, never
    // inside it. The ellipsis comes on top of the sixty.
    const Case cases[] = {
        {QString(100, u'字'), QString(60, u'字') + u"…"_s},
        {QString(60, u'字'), QString(60, u'字')},
        {u"  "_s + QString(59, u'字') + family + u"  "_s, QString(59, u'字') + family},
        {QString(59, u'字') + family + u"尾"_s, QString(59, u'字') + family + u"…"_s},
        {u"  买牛奶 "_s, u"买牛奶"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageActions::shortened(c.text), c.expected) << c.text.toStdString();
}

TEST_F(MessageActionsTest, QuickAddOffersTheCatchAllListFirstAndAddsWhereChosen)
{
    AppStore& store = b.store();
    const std::optional<TaskList> groceries = store.addList(u"买菜"_s, u"C9A227"_s);
    ASSERT_TRUE(groceries);
    store.ensureUnfiled(); // made after the other list, still offered first
    const QString id = sendFromA(u"  买两斤橘子  "_s);
    onB.open(id);
    QStringList keys;
    for (const QVariant& target : onB.quickAddTargets())
        keys.append(target.toMap().value(u"key"_s).toString());
    // The two fixed targets come before the lists, and these keys are what quickAdd takes back.
    EXPECT_EQ(keys, (QStringList{u"plan"_s, u"habit"_s, u"list:"_s + unfiledListId(), u"list:"_s + groceries->id}));
    EXPECT_EQ(onB.quickAddText(), u"买两斤橘子"_s);

    onB.quickAdd(u"plan"_s);
    const QList<PlanTask> todays = store.tasksOn(dateKey(today()));
    ASSERT_EQ(todays.size(), 1);
    EXPECT_EQ(todays.first().title, u"买两斤橘子"_s);
    onB.quickAdd(u"habit"_s);
    ASSERT_FALSE(store.data().habits.isEmpty());
    EXPECT_EQ(store.data().habits.first().color, u"3E6B4F"_s);
    onB.quickAdd(u"list:"_s + groceries->id);
    EXPECT_EQ(store.listById(groceries->id)->items.size(), 1);
    EXPECT_EQ(toasts.texts, (QStringList{u"已添加为今天的计划"_s, u"已创建习惯「买两斤橘子」"_s, u"已加入「买菜」"_s}));

    // The sheet is still open on the message when the list goes, so its key now names nothing;
    // quickAdd looks the list up when called and reports that nothing was added.
    store.deleteList(groceries->id);
    onB.quickAdd(u"list:"_s + groceries->id);
    EXPECT_EQ(toasts.texts.last(), u"该清单已不存在，未添加"_s);
}
