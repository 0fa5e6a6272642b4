// Two bound accounts on the test peer: what each side takes in of the other's shared part,
// messages and comments, which events that raises, and the paging of older messages.

#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "crypto/journal_crypto.h"
#include "data/app_store.h"
#include "support/couple_views.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "sync/couple_pairing.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class PartnerRoadTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    // The first item of a list of a document, by list name.
    [[nodiscard]] static std::optional<ListItem> itemOf(const AppData& data, const QString& listName)
    {
        const std::optional<TaskList> list = listNamed(data, listName);
        if (!list || list->items.isEmpty())
            return std::nullopt;
        return list->items.first();
    }
};

TEST_F(PartnerRoadTest, MessagesAndCommentsReachThePartnerExactlyOnce)
{
    settle();
    ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"  晚上吃什么？ "_s)));
    EXPECT_EQ(messageTexts(a.sync().messages), QStringList{u"晚上吃什么？"_s});
    // The server only ever holds the sealed text.
    ASSERT_EQ(loopback.peer.messagesOf(roomId).size(), 1);
    EXPECT_NE(loopback.peer.messagesOf(roomId).first().value("text"_L1).toString(), u"晚上吃什么？"_s);

    ASSERT_TRUE(cycleUntil({&b}, [&] { return !b.sync().messages.isEmpty(); }));
    cycle(b); // a second reply with the same message adds nothing
    EXPECT_EQ(messageTexts(b.sync().messages), QStringList{u"晚上吃什么？"_s});
    ASSERT_EQ(b.events.size(), 1);
    EXPECT_EQ(b.events.first(), (CoupleEvent{.title = a.name,
                                             .body = u"晚上吃什么？"_s,
                                             .isMessage = true,
                                             .key = u"msg:"_s + b.sync().messages.first().id}));
    EXPECT_EQ(b.sync().unreadMessages, 1);
    EXPECT_EQ(b.sync().unseen, 0);

    QCoro::waitFor(b.sync().addComment(u"跑步"_s, u"task-1"_s, u"task"_s, u"🎉"_s));
    QCoro::waitFor(b.sync().addComment(u"跑步"_s, u"task-1"_s, u"task"_s, std::nullopt, u"真棒"_s));
    ASSERT_EQ(b.sync().myCommentsFor(u"task-1"_s, u"task"_s).size(), 2);
    EXPECT_EQ(b.sync().myCommentsFor(u"task-1"_s, u"task"_s).first().text, u"真棒"_s); // newest first
    ASSERT_TRUE(cycleUntil({&a}, [&] { return a.sync().comments.size() == 2; }));
    cycle(a);
    const QList<CoupleEvent> expected{
        {.title = u"小博 评价了你的任务"_s,
         .body = u"真棒"_s,
         .isMessage = true,
         .key = u"cmt:"_s + a.sync().comments.at(0).id},
        {.title = u"小博 祝贺了你的任务"_s,
         .body = u"点击查看"_s,
         .isMessage = true,
         .key = u"cmt:"_s + a.sync().comments.at(1).id},
    };
    EXPECT_EQ(a.events, expected);
    EXPECT_EQ(a.sync().comments.size(), 2);
    EXPECT_EQ(a.sync().unseen, 2);
    // The own message comes back from the server without an event of its own.
    EXPECT_EQ(messageTexts(a.sync().messages), QStringList{u"晚上吃什么？"_s});
}

// The profile tab's badge adds the unseen events and the unread messages: one partner message
// is one of the two, however many replies carry it.
TEST_F(PartnerRoadTest, EachUnreadThingCountsOnceOnTheBadge)
{
    const PlanTask run = a.store().addTask(QDate::currentDate().toString(Qt::ISODate), u"跑步"_s);
    settle();
    const auto badge = [this] { return a.sync().unseen + a.sync().unreadMessages; };
    ASSERT_TRUE(QCoro::waitFor(b.sync().sendMessage(u"在吗"_s)));
    ASSERT_TRUE(cycleUntil({&a}, [&] { return !a.sync().messages.isEmpty(); }));
    ASSERT_EQ(messageTexts(a.sync().messages), QStringList{u"在吗"_s});
    EXPECT_EQ(a.sync().unreadMessages, 1);
    EXPECT_EQ(badge(), 1);

    a.store().addTask(QString(), u"买菜"_s);
    ASSERT_EQ(a.device->runCycle(true), true); // a push, whose full reply carries the message again
    EXPECT_EQ(badge(), 1);

    QCoro::waitFor(b.sync().addComment(run.title, run.id, u"task"_s, u"like"_s));
    ASSERT_TRUE(cycleUntil({&a}, [&] { return !a.sync().comments.isEmpty(); }));
    EXPECT_EQ(a.sync().unseen, 1);
    EXPECT_EQ(badge(), 2);
    a.sync().markEventsSeen(); // the overview was looked at: the message is still unread
    EXPECT_EQ(badge(), 1);
}

TEST_F(PartnerRoadTest, OnlyTheRoomsTwoAccountsWriteOnTheBoard)
{
    settle();
    const QString sealed = JournalCrypto::encryptWithBase64(coupleKey, u"冒充的话"_s).value();
    loopback.peer.postMessage(roomId, {{u"id"_s, u"90"_s},
                                       {u"byAccountId"_s, u"acc-x"_s},
                                       {u"kind"_s, u"text"_s},
                                       {u"text"_s, sealed},
                                       {u"enc"_s, true},
                                       {u"createdAt"_s, 1000}});
    loopback.peer.postMessage(roomId, {{u"id"_s, u"91"_s},
                                       {u"byAccountId"_s, u"system"_s},
                                       {u"kind"_s, u"system"_s},
                                       {u"text"_s, u"一起打卡第 7 天"_s},
                                       {u"createdAt"_s, 1001}});
    loopback.peer.postComment(roomId, {{u"id"_s, u"92"_s},
                                       {u"byAccountId"_s, u"acc-x"_s},
                                       {u"targetOwnerAccountId"_s, a.account},
                                       {u"targetId"_s, u"task-1"_s},
                                       {u"kind"_s, u"text"_s},
                                       {u"text"_s, u"路人评论"_s},
                                       {u"createdAt"_s, 1002}});
    ASSERT_TRUE(cycleUntil({&a}, [&] { return !a.sync().messages.isEmpty(); }));

    EXPECT_EQ(messageTexts(a.sync().messages), QStringList{u"一起打卡第 7 天"_s});
    EXPECT_TRUE(a.sync().comments.isEmpty());
    EXPECT_EQ(a.events,
              (QList<CoupleEvent>{
                  {.title = u"服务器通知"_s, .body = u"一起打卡第 7 天"_s, .isMessage = false, .key = u"sys:91"_s}}));
    EXPECT_EQ(a.sync().unreadMessages, 0);
}

// A record without its author's seal is shown, opened where a couple key opens it, but as nobody's
// proven word: the server could have written a plain text or re-posted any sealed one, so it is
// marked and tells the user nothing.
TEST_F(PartnerRoadTest, WhatNoHolderOfTheCoupleKeyCouldHaveWrittenIsShownMarkedAndToldToNobody)
{
    settle();
    const QString otherKey = freshKey();
    const QString underOther = JournalCrypto::encryptWithBase64(otherKey, u"别的钥匙"_s).value();
    // A partner device that speaks only the protocol seals with the couple key and marks nothing.
    const QString underCouple = JournalCrypto::encryptWithBase64(coupleKey, u"你好"_s).value();
    struct Case {
        const char* name;
        QString text;
        std::optional<bool> enc;
        QString shown;
        bool unverified;
    };
    const Case cases[] = {
        {"marked sealed, other key", underOther, true, SyncService::undecryptableMessageText, true},
        {"envelope without the mark", underOther, std::nullopt, SyncService::undecryptableMessageText, true},
        {"marked sealed, not an envelope", u"abc"_s, true, SyncService::undecryptableMessageText, true},
        {"plain text of an earlier version", u"老版本的明文"_s, std::nullopt, u"老版本的明文"_s, true},
        {"sealed with the couple key", underCouple, true, u"你好"_s, false},
    };
    int id = 100;
    for (const Case& c : cases) {
        QJsonObject message{{u"id"_s, QString::number(++id)},
                            {u"byAccountId"_s, b.account},
                            {u"kind"_s, u"text"_s},
                            {u"text"_s, c.text},
                            {u"createdAt"_s, 2000 + id}};
        if (c.enc)
            message.insert(u"enc"_s, *c.enc);
        loopback.peer.postMessage(roomId, message);
    }
    loopback.peer.postComment(roomId, {{u"id"_s, u"c1"_s},
                                       {u"byAccountId"_s, b.account},
                                       {u"targetOwnerAccountId"_s, a.account},
                                       {u"targetId"_s, u"t1"_s},
                                       {u"kind"_s, u"text"_s},
                                       {u"text"_s, underOther},
                                       {u"enc"_s, true},
                                       {u"createdAt"_s, 3000}});
    ASSERT_TRUE(cycleUntil({&a}, [&] { return !a.sync().comments.isEmpty(); }));
    ASSERT_EQ(a.sync().comments.size(), 1);
    EXPECT_EQ(a.sync().comments.first().text, SyncService::undecryptableMessageText);
    EXPECT_TRUE(a.sync().comments.first().unverified);
    ASSERT_EQ(a.sync().messages.size(), std::size(cases));
    for (qsizetype i = 0; i < a.sync().messages.size(); ++i) {
        const CoupleMessage& shown = a.sync().messages.at(i);
        EXPECT_EQ(shown.text, cases[i].shown) << cases[i].name;
        EXPECT_EQ(shown.unverified, cases[i].unverified) << cases[i].name;
    }
    ASSERT_EQ(a.events.size(), 1);
    EXPECT_EQ(a.events.first().body, u"你好"_s);
    EXPECT_EQ(a.sync().unreadMessages, 1);
}

TEST_F(PartnerRoadTest, APartnerTickRaisesOneCompletionEvent)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const PlanTask run = a.store().addTask(today, u"跑步"_s);
    const PlanTask read = a.store().addTask(today, u"读书"_s, TaskRepeatMode::daily);
    settle();
    ASSERT_TRUE(b.sync().partner);
    EXPECT_EQ(b.sync().partner->data.tasks.size(), 2);

    a.store().setTaskDoneOn(run.id, QDate::currentDate(), true);
    a.store().setTaskDoneOn(read.id, QDate::currentDate(), true);
    ASSERT_TRUE(cycleUntil({&a, &b}, [&] { return b.events.size() >= 2; }));
    cycle(b); // the same part again raises nothing
    const QStringList bodies{u"「读书」已打勾完成"_s, u"「跑步」已打勾完成"_s};
    ASSERT_EQ(b.events.size(), 2);
    for (const CoupleEvent& event : b.events) {
        EXPECT_EQ(event.title, u"小安 完成了一项"_s);
        EXPECT_TRUE(bodies.contains(event.body)) << event.body.toStdString();
        EXPECT_FALSE(event.key);
    }
}

TEST_F(PartnerRoadTest, CoEditedListsFlowBothWays)
{
    for (Side* owner : {&a, &b}) {
        const std::optional<TaskList> list = owner->store().addList(u"清单 "_s + owner->name, u"#ff8a80"_s);
        ASSERT_TRUE(list);
        owner->store().setListCoEdit(list->id, true);
        owner->store().addListItem(list->id, u"买花"_s);
    }
    settle();
    for (auto [owner, editor] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const QString listName = u"清单 "_s + owner->name;
        ASSERT_TRUE(editor->sync().partner) << listName.toStdString();
        const std::optional<ListItem> shown = itemOf(editor->sync().partner->data, listName);
        ASSERT_TRUE(shown) << listName.toStdString();
        EXPECT_FALSE(shown->done);
        editor->store().coEditToggleItem(listNamed(editor->sync().partner->data, listName)->id, *shown);
        // The editor publishes the edit, the owner applies it to the own list and publishes the
        // list, and the editor, once it sees the edit applied, drops the pending edit.
        EXPECT_TRUE(cycleUntil({editor, owner}, [&] { return editor->store().data().coedits.isEmpty(); }))
            << listName.toStdString();
        EXPECT_TRUE(itemOf(owner->store().data(), listName)->done) << listName.toStdString();
        EXPECT_TRUE(itemOf(editor->sync().partner->data, listName)->done) << listName.toStdString();
        EXPECT_TRUE(editor->store().data().coedits.isEmpty()) << listName.toStdString();
    }
}

TEST_F(PartnerRoadTest, OlderMessagesArriveOnePageAtATime)
{
    settle();
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"第 %1 条"_s.arg(i))));
    loopback.peer.setMessagePage(2);
    // Each cycle asks for the page before the oldest message it has (the timed follow-up may
    // find a cycle still running; the cursor then rides with the next one).
    ASSERT_TRUE(cycleUntil({&b}, [&] { return b.sync().messages.size() == 5 && b.sync()._olderBeforeAt == 0; }));
    EXPECT_EQ(messageTexts(b.sync().messages),
              (QStringList{u"第 1 条"_s, u"第 2 条"_s, u"第 3 条"_s, u"第 4 条"_s, u"第 5 条"_s}));
    // Two older pages were asked for; the last one was complete and ended the paging.
    const auto olderRequests
        = std::count_if(loopback.server.requests().cbegin(), loopback.server.requests().cend(),
                        [](const RecordedRequest& r) { return r.json().contains("wantOlder"_L1); });
    EXPECT_EQ(olderRequests, 2);
    EXPECT_EQ(b.sync()._olderPages, 0);
    EXPECT_EQ(b.events.size(), 5);
}

TEST_F(PartnerRoadTest, TheReadCursorReachesThePartner)
{
    settle();
    ASSERT_TRUE(QCoro::waitFor(b.sync().sendMessage(u"看到了吗"_s)));
    ASSERT_TRUE(cycleUntil({&a}, [&] { return !a.sync().messages.isEmpty(); }));
    a.sync().markSeen();
    a.sync().setBoardVisible(true);
    a.sync()._stopLoop(); // cycles still run only when the test starts them
    EXPECT_TRUE(cycleUntil({&a, &b}, [&] { return b.sync().partnerReadAt == a.sync().messages.last().createdAt; }));
    EXPECT_EQ(loopback.peer.readCursor(roomId, a.account), a.sync().messages.last().createdAt);
    EXPECT_EQ(b.sync().partnerReadAt, a.sync().messages.last().createdAt);
}

TEST_F(PartnerRoadTest, TheFirstFullReplyRaisesNoBoardEvents)
{
    cycle(a);
    ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"早安"_s)));
    QCoro::waitFor(a.sync().addComment(u"跑步"_s, u"task-1"_s, u"task"_s, u"👍"_s));
    cycle(b);
    EXPECT_EQ(messageTexts(b.sync().messages), QStringList{u"早安"_s});
    EXPECT_EQ(b.sync().comments.size(), 1);
    EXPECT_TRUE(b.events.isEmpty());
    EXPECT_EQ(b.sync().unreadMessages, 0);
    EXPECT_EQ(b.sync().unseen, 0);
}

TEST_F(PartnerRoadTest, ACutOffSnapshotListIsFetchedAgainOnce)
{
    settle();
    const qsizetype before = loopback.server.requests().size();
    const QJsonObject reply{{u"snapshotsTruncated"_s, true}};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(QCoro::waitFor(b.sync()._applyPartnerPart(reply, std::nullopt, false)));
    ASSERT_TRUE(waitUntil([&] { return loopback.server.requests().size() > before && !b.sync()._busy; }));
    ASSERT_TRUE(QCoro::waitFor(b.sync()._applyPartnerPart({}, std::nullopt, false)));
    EXPECT_EQ(loopback.server.requests().size(), before + 1);
}

// The partner snapshot handed to the engine directly, to show what an older one may change.
class PartnerSnapshotTest : public ::testing::Test {
protected:
    PartnerSnapshotTest()
    {
        device.sync->accountId = u"acc-b"_s;
        device.sync->partnerName = u"小安"_s;
        const std::optional<TaskList> list = device.store->addList(u"周末"_s, u"#ff8a80"_s);
        device.store->setListCoEdit(list->id, true);
        device.store->addListItem(list->id, u"买花"_s);
        listId = list->id;
    }

    [[nodiscard]] ListItem ownItem() const { return device.store->listById(listId)->items.first(); }

    // The partner's shared part holding a tick of the own item made after it.
    [[nodiscard]] QJsonObject sharedWithTick() const
    {
        ListItem tick = ownItem();
        tick.done = true;
        tick.updatedAt += 1000;
        AppData data;
        data.coedits[listId][tick.id] = tick;
        return data.toJson();
    }

    // The shared part as the partner sealed it at that time.
    void apply(QJsonObject shared, qint64 sealedAt)
    {
        shared.insert(u"sealedAt"_s, sealedAt);
        QList<CoupleEvent> events;
        device.sync->_applyPartnerSnapshot(shared, sealedAt, u"acc-a"_s, true, false, {}, events);
    }

    // Stamps of the own edits come from here, so that two of them never share a millisecond.
    ScopedClock clock{shanghaiTime(2024, 3, 5, 12)};
    SyncDevice device;
    QString listId;
};

TEST_F(PartnerSnapshotTest, CoEditsAreNotTakenFromAnOlderSnapshot)
{
    struct Case {
        const char* name;
        qint64 sealedAt;
        bool applied;
    };
    const Case cases[] = {
        {"older than the adopted one", 100, false},
        {"the adopted one again", 200, true},
        {"newer", 300, true},
    };
    for (const Case& c : cases) {
        clock.clock().advanceMs(5'000); // past the tick taken in the case before
        device.store->setListItemDone(listId, ownItem().id, false);
        device.sync->partner.reset();
        apply(AppData().toJson(), 200);
        apply(sharedWithTick(), c.sealedAt);
        EXPECT_EQ(ownItem().done, c.applied) << c.name;
        EXPECT_EQ(device.sync->partner->sealedAt, std::max<qint64>(200, c.sealedAt)) << c.name;
    }
}

TEST_F(PartnerSnapshotTest, AnEqualSnapshotChangesNeitherThePartnerNorTheEvents)
{
    AppData first;
    PlanTask task;
    task.id = u"t1"_s;
    task.title = u"跑步"_s;
    first.tasks.append(task);
    apply(first.toJson(), 200);
    AppData ticked = first;
    ticked.tasks.first().done = true;
    QList<CoupleEvent> events;
    device.sync->_applyPartnerSnapshot(ticked.toJson(), 200, u"acc-a"_s, true, false, {}, events);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(device.sync->partner->data.tasks.first().done);
}

// A partner snapshot names the couple key it was sealed with; the name travels in the clear.
TEST_F(PartnerSnapshotTest, ThePartnersKeyIdIsFollowedOnlyUnderThatKey)
{
    const QString current = BoundCoupleFixture::freshKey();
    const QString legacy = BoundCoupleFixture::freshKey();
    struct Case {
        const char* name;
        QString sealedWith;
        QString named;
        qint64 sealedAt;
        QString currentAfter;
        QString peerKidAfter;
    };
    const Case cases[] = {
        // Only an older key that a partner key signed by the pinned identity agrees on is followed.
        {"the partner seals with an older key nobody vouched for", legacy, legacy, 300, current,
         SyncService::coupleKid(legacy)},
        {"a name forged onto a newer snapshot", current, legacy, 300, current, QString()},
        {"the current key", current, current, 300, current, SyncService::coupleKid(current)},
        {"an older snapshot under the older key", legacy, legacy, 100, current, QString()},
    };
    for (const Case& c : cases) {
        SyncService& sync = *device.sync;
        sync.coupleKey = current;
        sync.coupleLegacyKey = legacy;
        sync.peerSharedKid.clear();
        sync.status = CoupleStatus::bound;
        sync.partner = PartnerData{.accountId = u"acc-a"_s, .updatedAt = 200, .sealedAt = 200};
        const QString shared = u"{\"sealedAt\":%1}"_s.arg(c.sealedAt);
        const QJsonObject snapshot{{u"v"_s, 2},
                                   {u"shared_enc"_s, true},
                                   {u"shared_key"_s, u"couple"_s},
                                   {u"shared"_s, JournalCrypto::encryptWithBase64(c.sealedWith, shared).value()},
                                   {u"shared_kid"_s, SyncService::coupleKid(c.named)}};
        const QJsonObject reply{{u"partnerSnapshot"_s, QJsonObject{{u"data"_s, snapshot}, {u"updatedAt"_s, 300}}}};
        ASSERT_TRUE(QCoro::waitFor(sync._applyPartnerPart(reply, u"acc-a"_s, false))) << c.name;
        EXPECT_EQ(sync.coupleKey, c.currentAfter) << c.name;
        EXPECT_EQ(sync.peerSharedKid, c.peerKidAfter) << c.name;
    }
}

// The partner's part under a key this device does not hold, as a partner device that seals with
// a key of its own sends it.
TEST_F(PartnerSnapshotTest, AViewBehindAPartnerPartThatDoesNotOpenIsMarked)
{
    const QString sealedWith = BoundCoupleFixture::freshKey();
    const QJsonObject snapshot{{u"v"_s, 2},
                               {u"shared_enc"_s, true},
                               {u"shared_key"_s, u"couple"_s},
                               {u"shared"_s, JournalCrypto::encryptWithBase64(sealedWith, u"{}"_s).value()}};
    struct Case {
        const char* name;
        qint64 updatedAt;
        bool marked;
    };
    const Case cases[] = {
        {"newer than the view", 300, true},
        {"the view's own time", 200, false},
        {"older than the view", 100, false},
    };
    for (const Case& c : cases) {
        SyncService& sync = *device.sync;
        sync.coupleKey = BoundCoupleFixture::freshKey();
        sync.status = CoupleStatus::bound;
        AppData shown;
        PlanTask task;
        task.title = u"跑步"_s;
        shown.tasks.append(task);
        sync.partner = PartnerData{.accountId = u"acc-a"_s, .data = shown, .updatedAt = 200, .verified = true};
        const QJsonObject reply{
            {u"partnerSnapshot"_s, QJsonObject{{u"data"_s, snapshot}, {u"updatedAt"_s, double(c.updatedAt)}}}};
        ASSERT_TRUE(QCoro::waitFor(sync._applyPartnerPart(reply, u"acc-a"_s, false))) << c.name;
        ASSERT_TRUE(sync.partner) << c.name;
        EXPECT_EQ(sync.partner->verified, !c.marked) << c.name;
        EXPECT_EQ(sync.partner->data.tasks.size(), 1) << c.name << ": the view stays, marked or not";
    }
}

// A bound account that holds its bind code but no couple key yet, as before the partner's key
// pair is known.
TEST_F(PartnerSnapshotTest, ASnapshotUnderTheBindCodeKeyOpensOnceThatKeyIsDerived)
{
    const QString own = u"account-b1"_s;
    const QString partnerId = u"account-a1"_s;
    const QString bindCodeKey = JournalCrypto::keyToBase64(
        JournalCrypto::deriveKeyFromSecretBlocking(u"BD0003"_s, CouplePairing::legacySalt(own, partnerId), 1'000)
            .value());
    AppData shared;
    PlanTask task;
    task.id = u"t1"_s;
    task.title = u"跑步"_s;
    shared.tasks.append(task);
    const QString sharedText = QString::fromUtf8(QJsonDocument(shared.toJson()).toJson(QJsonDocument::Compact));
    const QJsonObject snapshot{{u"v"_s, 2},
                               {u"shared_enc"_s, true},
                               {u"shared_key"_s, u"couple"_s},
                               {u"shared"_s, JournalCrypto::encryptWithBase64(bindCodeKey, sharedText).value()},
                               {u"shared_kid"_s, SyncService::coupleKid(bindCodeKey)}};
    const QJsonObject reply{{u"partnerSnapshot"_s, QJsonObject{{u"data"_s, snapshot}, {u"updatedAt"_s, 300}}}};
    struct Case {
        const char* name;
        QString lastBindCode;
        bool opens;
    };
    const Case cases[] = {
        {"the code it was sealed under", u"BD0003"_s, true},
        {"another code", u"BD0004"_s, false},
        {"no code", QString(), false},
    };
    for (const Case& c : cases) {
        SyncService& sync = *device.sync;
        sync.accountId = own;
        sync.partnerAccountId = partnerId;
        sync.status = CoupleStatus::bound;
        sync.legacyKeyIterations = 1'000;
        sync.lastBindCode = c.lastBindCode;
        sync.coupleKey.clear();
        sync.coupleLegacyKey.clear();
        sync.coupleKeyVer = 0;
        sync.partner.reset();
        ASSERT_TRUE(QCoro::waitFor(sync._applyPartnerPart(reply, partnerId, false))) << c.name;
        ASSERT_EQ(bool(sync.partner), c.opens) << c.name;
        EXPECT_EQ(sync.coupleKey == bindCodeKey, c.opens) << c.name;
        EXPECT_EQ(sync.coupleKey.isEmpty(), c.lastBindCode.isEmpty()) << c.name;
        if (c.opens) {
            ASSERT_EQ(sync.partner->data.tasks.size(), 1) << c.name;
            EXPECT_EQ(sync.partner->data.tasks.first().title, u"跑步"_s) << c.name;
            EXPECT_EQ(sync.peerSharedKid, SyncService::coupleKid(bindCodeKey)) << c.name;
        }
    }
}

// The reply's paging members handed to the engine directly; the engine is signed out, so the
// older pages it asks for are never sent.
class PagingTest : public ::testing::Test {
protected:
    PagingTest() { device.sync->accountId = u"acc-b"_s; }

    void take(const QJsonObject& reply)
    {
        ASSERT_TRUE(QCoro::waitFor(device.sync->_applyPartnerPart(reply, std::nullopt, true)));
    }

    static QJsonObject truncated(qint64 oldestAt, const QString& oldestId = {})
    {
        return {{u"truncated"_s, true}, {u"oldestMessageAt"_s, oldestAt}, {u"oldestMessageId"_s, oldestId}};
    }

    SyncDevice device;
};

TEST_F(PagingTest, TwentyOlderPagesInARowAtMost)
{
    for (int page = 0; page < 25; ++page)
        take(truncated(10'000 - page, QString::number(page)));
    EXPECT_EQ(device.sync->_olderPages, SyncService::maxOlderPages);
    EXPECT_EQ(device.sync->_olderBeforeAt, 0);
    take({});
    EXPECT_EQ(device.sync->_olderPages, 0);
}

TEST_F(PagingTest, TheCursorIsTheOlderOfMessageAndCommentAndStopsWhenRepeated)
{
    struct Case {
        const char* name;
        QJsonObject extra;
        qint64 at;
        QString id;
    };
    const Case cases[] = {
        {"message only", {}, 500, u"m"_s},
        {"older comment", {{u"oldestCommentAt"_s, 400}, {u"oldestCommentId"_s, u"c"_s}}, 400, u"c"_s},
        {"newer comment", {{u"oldestCommentAt"_s, 600}, {u"oldestCommentId"_s, u"c"_s}}, 500, u"m"_s},
        {"same time, smaller id", {{u"oldestCommentAt"_s, 500}, {u"oldestCommentId"_s, u"a"_s}}, 500, u"a"_s},
    };
    for (const Case& c : cases) {
        take({});
        QJsonObject reply = truncated(500, u"m"_s);
        for (auto value = c.extra.begin(); value != c.extra.end(); ++value)
            reply.insert(value.key(), value.value());
        take(reply);
        EXPECT_EQ(device.sync->_olderBeforeAt, c.at) << c.name;
        EXPECT_EQ(device.sync->_olderBeforeId, c.id) << c.name;
        take(reply); // the server repeats the cursor just asked for
        EXPECT_EQ(device.sync->_olderBeforeAt, 0) << c.name;
    }
}

TEST_F(PagingTest, CommentsKeepTheNewest1200)
{
    QJsonArray comments;
    for (int i = 0; i < 1500; ++i)
        comments.append(
            QJsonObject{{u"id"_s, QString::number(i)}, {u"byAccountId"_s, u"acc-b"_s}, {u"createdAt"_s, i}});
    take({{u"comments"_s, comments}});
    ASSERT_EQ(device.sync->comments.size(), SyncService::maxComments);
    EXPECT_EQ(device.sync->comments.first().createdAt, 1499);
    EXPECT_EQ(device.sync->comments.last().createdAt, 300);
}

TEST(CursorOrderTest, IdsCompareAsNumbersOnlyWhenCanonical)
{
    struct Case {
        QString a;
        QString b;
        int sign;
    };
    const Case cases[] = {
        {u"9"_s, u"10"_s, -1},
        {u"09"_s, u"10"_s, -1}, // not canonical: by length, then text
        {u"10"_s, u"09"_s, 1},
        {u"abc"_s, u"abd"_s, -1},
        {u"abc"_s, u"abc"_s, 0},
        {u"0"_s, u"1"_s, -1},
        {u"99999999999999999999"_s, u"10000000000000000000"_s, 1}, // beyond 64 bits: as text
        {u"b"_s, u"aa"_s, -1},
    };
    for (const Case& c : cases) {
        const int order = SyncService::_compareCursorIds(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
    EXPECT_LT(SyncService::_compareCursorKeys(1, u"9"_s, 2, u"1"_s), 0);
    EXPECT_GT(SyncService::_compareCursorKeys(2, u"10"_s, 2, u"9"_s), 0);
}

} // namespace

// A second device of A's account before its backup is unlocked lacks the account's couple key: it
// holds none, or one it made itself. That says nothing against anyone, so the board shows each
// sealed record as waiting, unmarked, and opens it in place as soon as the key comes in, A's own
// as A's and B's as B's. Whatever the server keeps of a request, seals included.
struct KeylessCase {
    TestSyncPeer::RequestMembers members;
    bool keyOfItsOwn;
};

class KeylessDeviceTest : public PartnerRoadTest, public ::testing::WithParamInterface<KeylessCase> {};

TEST_P(KeylessDeviceTest, TheBoardWaitsForTheAccountsCoupleKeyAndOpensOnceItComes)
{
    loopback.peer.setRequestMembers(GetParam().members);
    const PlanTask run = a.store().addTask(QDate::currentDate().toString(Qt::ISODate), u"跑步"_s);
    settle();
    ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"早"_s)));
    ASSERT_TRUE(QCoro::waitFor(b.sync().sendMessage(u"晚"_s)));
    QCoro::waitFor(b.sync().addComment(run.title, run.id, u"task"_s, std::nullopt, u"加油"_s));
    QCoro::waitFor(b.sync().addComment(run.title, run.id, u"task"_s, u"like"_s));

    // Signed in without the account's journal key, the own cloud copy stays locked here.
    Side c{a.token, a.account, a.name, std::make_unique<SyncDevice>(), {}};
    c.device->signIn(a.token, a.account, freshKey(), false);
    enterRoom(c.sync(), b);
    c.sync().coupleKey = GetParam().keyOfItsOwn ? freshKey() : QString();
    cycle(c);
    ASSERT_TRUE(c.sync().pendingUnlock);
    ASSERT_EQ(c.sync().messages.size(), 2);
    ASSERT_EQ(c.sync().comments.size(), 2);
    for (const CoupleMessage& message : std::as_const(c.sync().messages)) {
        EXPECT_EQ(message.text, SyncService::keyPendingMessageText);
        EXPECT_FALSE(message.unverified) << message.byAccountId.toStdString();
    }
    for (const CoupleComment& comment : std::as_const(c.sync().comments))
        EXPECT_FALSE(comment.unverified) << comment.kind.toStdString();
    EXPECT_EQ(c.sync().comments.last().text, SyncService::keyPendingMessageText);

    // The key comes in as the unlock and the restore after it bring it: set, then told.
    c.sync().pendingUnlock = false;
    c.sync().restoreBlocked = false;
    c.sync().coupleKey = coupleKey;
    c.sync().notifyListeners();
    EXPECT_EQ(messageTexts(c.sync().messages), (QStringList{u"早"_s, u"晚"_s}));
    EXPECT_EQ(c.sync().messages.at(0).byAccountId, a.account);
    EXPECT_EQ(c.sync().messages.at(1).byAccountId, b.account);
    ASSERT_EQ(c.sync().comments.size(), 2);
    EXPECT_EQ(c.sync().comments.last().text, u"加油"_s);
    for (const CoupleMessage& message : std::as_const(c.sync().messages))
        EXPECT_FALSE(message.unverified) << message.text.toStdString();
    for (const CoupleComment& comment : std::as_const(c.sync().comments))
        EXPECT_FALSE(comment.unverified) << comment.kind.toStdString();

    // The next reply serves them again: they stay as opened, and nothing of them is told as new.
    ASSERT_TRUE(QCoro::waitFor(b.sync().sendMessage(u"还在吗"_s)));
    cycle(c);
    EXPECT_EQ(messageTexts(c.sync().messages), (QStringList{u"早"_s, u"晚"_s, u"还在吗"_s}));
    EXPECT_EQ(c.sync().unreadMessages, 1);
}

INSTANTIATE_TEST_SUITE_P(NoKeyOrOneOfItsOwnOnServersOfTheProtocolAndOnesKeepingEveryMember, KeylessDeviceTest,
                         ::testing::Values(KeylessCase{TestSyncPeer::RequestMembers::protocol, false},
                                           KeylessCase{TestSyncPeer::RequestMembers::protocol, true},
                                           KeylessCase{TestSyncPeer::RequestMembers::asSent, false},
                                           KeylessCase{TestSyncPeer::RequestMembers::asSent, true}));
