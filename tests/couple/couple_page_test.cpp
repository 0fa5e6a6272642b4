// The couple page over two accounts on the test peer: the view the session calls for, the
// fingerprint prompt, the paired view's tabs and periodic round, the sync button, the overview's
// lines and the days together with the shared anniversary.

#include "couple/anniversary_card_controller.h"
#include "couple/bound_view_controller.h"
#include "couple/couple_overview_controller.h"
#include "couple/couple_page_controller.h"
#include "couple/together_line_controller.h"
#include "couple/unbound_view_controller.h"
#include "milestones/milestone_book.h"
#include "partner/partner_item_views.h"
#include "partner/sync_partner_comments.h"

#include "couple/toast_capture.h"
#include "support/couple_fixture.h"
#include "support/qt_printers.h"
#include "support/scoped_today.h"
#include "util/dates.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class CouplePageTest : public CoupleFixture {
protected:
    CouplePageTest() { CouplePageController::resetLastPromptedFingerprint(); }

    // Pairs the two and lets Alice's engine take in the pairing.
    void pair()
    {
        signUpBoth();
        bind();
        QCoro::waitFor(alice.sync->syncNow(false));
        ASSERT_FALSE(alice.sync->pairingFingerprint().isEmpty());
    }

    [[nodiscard]] qsizetype codeRequests() const { return loopback.peer.actions().count(u"createRoom"_s); }

    ToastCapture toasts;
};

CoupleComment comment(const QString& owner, const QString& kind, const QString& targetKind, const QString& targetId,
                      const QString& text = {}, std::optional<QString> emoji = std::nullopt)
{
    return CoupleComment{.id = targetId + text,
                         .byAccountId = u"ta"_s,
                         .targetOwnerAccountId = owner,
                         .targetId = targetId,
                         .targetKind = targetKind,
                         .kind = kind,
                         .emoji = std::move(emoji),
                         .text = text};
}

} // namespace

TEST_F(CouplePageTest, ThePageShowsTheViewTheSessionCallsFor)
{
    CouplePageController page(toasts.timers);
    QSignalSpy views(&page, &CouplePageController::viewChanged);
    page.setSync(alice.sync.get());
    EXPECT_EQ(page.view(), u"account"_s);
    signUp(alice, aliceEmail, u"小艾"_s);
    EXPECT_EQ(page.view(), u"unbound"_s);
    signUp(bob, bobEmail, u"阿博"_s);
    bind();
    QCoro::waitFor(alice.sync->syncNow(false));
    EXPECT_EQ(page.view(), u"bound"_s);
    QCoro::waitFor(alice.sync->logout());
    EXPECT_EQ(page.view(), u"account"_s);
    EXPECT_GE(views.count(), 4);
}

TEST_F(CouplePageTest, ASignUpThroughThePageAsksForRecoveryCodesAfterItsCardIsGone)
{
    CouplePageController page(toasts.timers);
    QSignalSpy recovery(&page, &CouplePageController::recoverySetupWanted);
    page.setSync(alice.sync.get());
    AccountFormController& form = *page.account();
    form.setRegister(true);
    form.setEmail(aliceEmail);
    QCoro::waitFor(form.requestCodeNow());
    form.setCode(loopback.peer.mailedCode(aliceEmail));
    form.setPasswordLength(int(password.size()));
    QCoro::waitFor(form.submitNow(password));
    EXPECT_EQ(page.view(), u"unbound"_s);
    EXPECT_EQ(recovery.count(), 1);
}

TEST_F(CouplePageTest, AnOpenedPageAsksForTheCodeOnceAndAnEmbeddedOneNever)
{
    signUpBoth();
    CouplePageController embedded(toasts.timers);
    embedded.setEmbedded(true);
    embedded.setSync(alice.sync.get());
    embedded.start();
    alice.sync->notifyListeners();
    EXPECT_EQ(codeRequests(), 0);

    CouplePageController page(toasts.timers);
    page.setSync(alice.sync.get());
    EXPECT_EQ(codeRequests(), 0); // not before its first frame
    page.start();
    ASSERT_TRUE(waitUntil([&] { return alice.sync->myCode.has_value(); }));
    CouplePageController again(toasts.timers);
    again.setSync(alice.sync.get());
    again.start();
    alice.sync->notifyListeners();
    EXPECT_EQ(codeRequests(), 1);
}

TEST_F(CouplePageTest, TheFingerprintIsPromptedOncePerValueInARun)
{
    pair();
    CouplePageController embedded(toasts.timers);
    QSignalSpy embeddedPrompts(&embedded, &CouplePageController::fingerprintPromptWanted);
    embedded.setEmbedded(true);
    embedded.setSync(alice.sync.get());
    toasts.timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(embeddedPrompts.count(), 0);
    EXPECT_TRUE(CouplePageController::lastPromptedFingerprint().isEmpty());

    CouplePageController page(toasts.timers);
    QSignalSpy prompts(&page, &CouplePageController::fingerprintPromptWanted);
    page.setSync(alice.sync.get());
    EXPECT_EQ(prompts.count(), 0); // after the frame
    toasts.timers.advance(std::chrono::milliseconds(0));
    ASSERT_EQ(prompts.count(), 1);
    EXPECT_EQ(prompts.at(0).at(0).toString(), alice.sync->pairingFingerprint());

    // Later builds, and a second page of the same run, do not ask again for that value.
    alice.sync->notifyListeners();
    CouplePageController second(toasts.timers);
    QSignalSpy secondPrompts(&second, &CouplePageController::fingerprintPromptWanted);
    second.setSync(alice.sync.get());
    toasts.timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_EQ(secondPrompts.count(), 0);

    // After a confirmation nobody prompts, even for a value not prompted in this run.
    page.confirmFingerprint();
    ASSERT_TRUE(waitUntil([&] { return alice.sync->pairFpConfirmed(); }));
    CouplePageController::resetLastPromptedFingerprint();
    alice.sync->notifyListeners();
    toasts.timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_EQ(secondPrompts.count(), 0);
}

// A second device of the account that has not opened the account's cloud copy holds couple keys of
// its own: it neither shows nor asks to confirm a fingerprint until it has restored the account's.
TEST_F(CouplePageTest, ADeviceAwaitingTheAccountsKeysShowsNoFingerprintUntilItHasThem)
{
    pair();
    for (bool* waiting : {&alice.sync->pendingUnlock, &alice.sync->restoreBlocked}) {
        CouplePageController::resetLastPromptedFingerprint();
        *waiting = true;
        CouplePageController page(toasts.timers);
        QSignalSpy prompts(&page, &CouplePageController::fingerprintPromptWanted);
        PairFingerprintController line;
        line.setSync(alice.sync.get());
        page.setSync(alice.sync.get());
        toasts.timers.advance(std::chrono::milliseconds(0));
        EXPECT_EQ(prompts.count(), 0);
        EXPECT_FALSE(line.shown());

        *waiting = false;
        alice.sync->notifyListeners();
        toasts.timers.advance(std::chrono::milliseconds(0));
        ASSERT_EQ(prompts.count(), 1);
        EXPECT_EQ(prompts.at(0).at(0).toString(), alice.sync->pairingFingerprint());
        EXPECT_TRUE(line.shown());
    }
}

TEST_F(CouplePageTest, TheBoardTabReportsItselfAndMarksWhatItShowsSeen)
{
    pair();
    BoundViewController view(toasts.timers);
    view.setSync(alice.sync.get());
    alice.sync->unseen = 2;
    alice.sync->unreadMessages = 3;
    alice.sync->notifyListeners();
    EXPECT_TRUE(view.boardDot());

    // The overview marks the partner's events seen, not the messages.
    view.start(0);
    toasts.timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(alice.sync->unseen, 0);
    EXPECT_EQ(alice.sync->unreadMessages, 3);
    EXPECT_FALSE(alice.sync->isBoardVisible());

    // In the background nothing is marked; back in front on the board, everything is.
    view.setResumed(false);
    view.selectTab(1);
    EXPECT_TRUE(alice.sync->isBoardVisible());
    EXPECT_EQ(alice.sync->unreadMessages, 0); // choosing the board marks at once
    alice.sync->unreadMessages = 1;
    alice.sync->notifyListeners();
    toasts.timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(alice.sync->unreadMessages, 1);
    view.setResumed(true);
    EXPECT_TRUE(alice.sync->isBoardVisible());
    toasts.timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(alice.sync->unreadMessages, 0);
    EXPECT_FALSE(view.boardDot());

    view.selectTab(0);
    EXPECT_FALSE(alice.sync->isBoardVisible());
}

TEST_F(CouplePageTest, TheOpenPageSyncsEveryMinuteAndAnEmbeddedOneNever)
{
    pair();
    QCoro::waitFor(alice.sync->syncNow(false));
    const auto syncs = [this] { return loopback.peer.actions().count(u"sync"_s); };
    {
        BoundViewController embedded(toasts.timers);
        embedded.setEmbedded(true);
        embedded.setSync(alice.sync.get());
        embedded.start(1);
        EXPECT_FALSE(alice.sync->isBoardVisible());
        const qsizetype before = syncs();
        toasts.timers.advance(BoundViewController::syncPeriod * 2);
        EXPECT_EQ(syncs(), before);
    }
    {
        BoundViewController view(toasts.timers);
        view.setSync(alice.sync.get());
        view.start(1);
        EXPECT_TRUE(alice.sync->isBoardVisible());
        ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
        const qsizetype before = syncs();
        toasts.timers.advance(BoundViewController::syncPeriod);
        ASSERT_TRUE(waitUntilIdle({alice.sync.get()}, [&] { return syncs() > before; }));
    }
    // The view's end tells the engine the board is gone.
    EXPECT_FALSE(alice.sync->isBoardVisible());
}

TEST_F(CouplePageTest, TheSyncButtonTurnsUntilTheRunningRoundHasEndedAndShowsItsOutcome)
{
    pair();
    SyncButtonController button;
    button.setSync(alice.sync.get());

    // A push of Alice's is under way when the button is pressed; its reply fails. (A held long
    // poll would give way to the button's own round instead; Bob's rounds go on meanwhile.)
    loopback.peer.holdNextPushOf(*alice.sync->token);
    auto running = alice.sync->syncNow(true);
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.holding(); }));
    clock.clock().advanceMs(21'000); // past the quiet period of Alice's new code
    button.press();
    button.press(); // a second press while it turns starts nothing
    EXPECT_TRUE(button.spinning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(button.spinning());
    // The press asked for a round of its own, which follows the held one: it fails the same way.
    const ScriptedReply maintenance = ScriptedReply::json(200, {{u"ok"_s, false}, {u"error"_s, u"服务器维护中"_s}});
    loopback.peer.failNext(maintenance);
    loopback.peer.releaseHeld(maintenance);
    ASSERT_TRUE(waitUntil([&] { return !button.spinning(); }));
    QCoro::waitFor(std::move(running));
    EXPECT_EQ(toasts.texts.last(), u"同步失败：服务器维护中"_s);

    // A press with nothing running starts its own round; success says nothing.
    loopback.peer.clearFaults();
    const qsizetype toastsBefore = toasts.texts.size();
    const qsizetype roundsBefore = loopback.peer.actions().count(u"sync"_s);
    ASSERT_TRUE(runWhenIdle(*alice.sync, [&] { return button.pressNow(); }));
    EXPECT_FALSE(button.spinning());
    EXPECT_GT(loopback.peer.actions().count(u"sync"_s), roundsBefore);
    EXPECT_EQ(toasts.texts.size(), toastsBefore) << toasts.texts.last().toStdString();
}

TEST(ReceivedComments, DescribeWhatThePartnerSaidAboutWhichItem)
{
    ScopedClock clock(shanghaiTime(2024, 3, 20, 12));
    SyncDevice device;
    AppStore& store = *device.store;
    const PlanTask task = store.addTask(dateKey(today()), u"<b>晨跑</b>"_s);
    struct Case {
        CoupleComment comment;
        QString text;
        QString icon;
    };
    const Case cases[] = {
        {comment(u"me"_s, u"emoji"_s, u"journal"_s, u"2024-3-5"_s, {}, u"cheer"_s), u"小博 祝贺了你的日记（3月5日）"_s,
         u"celebration"_s},
        {comment(u"me"_s, u"emoji"_s, u"journal"_s, u"2024-13-5"_s, {}, u"👍"_s), u"小博 赞了你的日记"_s, u"thumb_up"_s},
        {comment(u"me"_s, u"emoji"_s, u"task"_s, task.id, {}, u"😍"_s), u"小博 喜欢了你的计划「<b>晨跑</b>」"_s,
         u"favorite"_s},
        {comment(u"me"_s, u"text"_s, u"habit"_s, u"gone"_s, u"加油"_s), u"小博 评价了你的习惯「已删除」：加油"_s,
         u"chat_bubble"_s},
        {comment(u"me"_s, u"text"_s, u"task"_s, u"gone"_s, u"好"_s), u"小博 评价了你的计划「已删除」：好"_s,
         u"chat_bubble"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceivedCommentsModel::describe(c.comment, u"小博"_s, store), c.text);
        EXPECT_EQ(ReceivedCommentsModel::iconFor(c.comment), c.icon);
    }
}

// A second device that cannot open its account's copy yet holds none of the account's tasks: what
// the partner commented on is there, only not here yet.
TEST(ReceivedComments, ADeviceWaitingForItsUnlockDoesNotCallTheTargetDeleted)
{
    SyncDevice device;
    device.sync->accountId = u"me"_s;
    device.sync->partnerName = u"小博"_s;
    device.sync->comments = {comment(u"me"_s, u"text"_s, u"task"_s, u"elsewhere"_s, u"好"_s),
                             comment(u"me"_s, u"emoji"_s, u"habit"_s, u"elsewhere"_s, {}, u"like"_s)};
    device.sync->pendingUnlock = true;

    ReceivedCommentsModel model;
    model.rebuild(*device.sync, *device.store);
    const QList<ReceivedCommentsModel::Line> locked{
        {u"chat_bubble"_s, u"小博 评价了你的计划「解锁备份后可见」：好"_s},
        {u"thumb_up"_s, u"小博 赞了你的习惯「解锁备份后可见」"_s},
    };
    EXPECT_EQ(model.lines(), locked);

    device.sync->pendingUnlock = false;
    model.rebuild(*device.sync, *device.store);
    EXPECT_EQ(model.lines().first().text, u"小博 评价了你的计划「已删除」：好"_s);
}

TEST(ReceivedComments, AnUnverifiedCommentIsNotToldInThePartnersName)
{
    SyncDevice device;
    device.sync->accountId = u"me"_s;
    device.sync->partnerName = u"小博"_s;
    CoupleComment reaction = comment(u"me"_s, u"emoji"_s, u"journal"_s, u"2024-3-5"_s, {}, u"like"_s);
    reaction.unverified = true;
    CoupleComment note = comment(u"me"_s, u"text"_s, u"journal"_s, u"2024-3-6"_s, u"密码是 1234"_s);
    note.unverified = true;
    device.sync->comments = {reaction, note, comment(u"me"_s, u"text"_s, u"journal"_s, u"2024-3-7"_s, u"真的"_s)};

    ReceivedCommentsModel model;
    model.rebuild(*device.sync, *device.store);
    const QList<ReceivedCommentsModel::Line> expected{
        {u"error_outline"_s, u"未验证 · 赞了你的日记（3月5日）"_s},
        {u"error_outline"_s, u"未验证 · 评价了你的日记（3月6日）：密码是 1234"_s},
        {u"chat_bubble"_s, u"小博 评价了你的日记（3月7日）：真的"_s},
    };
    EXPECT_EQ(model.lines(), expected);
}

TEST_F(CouplePageTest, TheOverviewListsTheNewestTwentyCommentsOnOwnItemsAndBothWeeks)
{
    pair();
    CoupleOverviewController overview;
    overview.setSync(alice.sync.get());
    overview.setStore(alice.store.get());
    EXPECT_EQ(overview.partnerTotal(), 0); // no partner data yet
    EXPECT_EQ(overview.partnerDone(), 0);

    const QString own = *alice.sync->accountId;
    for (int i = 0; i < 25; ++i)
        alice.sync->comments.append(comment(own, u"text"_s, u"journal"_s, u"2024-3-5"_s, QString::number(i)));
    alice.sync->comments.prepend(comment(*bob.sync->accountId, u"text"_s, u"journal"_s, u"2024-3-5"_s, u"mine"_s));
    alice.sync->notifyListeners();
    ASSERT_EQ(overview.comments()->count(), ReceivedCommentsModel::maxShown);
    EXPECT_TRUE(overview.comments()->lines().first().text.endsWith(u"：0"_s));
    EXPECT_TRUE(overview.comments()->lines().last().text.endsWith(u"：19"_s));

    const QString todayKey = dateKey(today());
    for (int i = 0; i < 4; ++i) {
        const PlanTask task = alice.store->addTask(todayKey, u"任务 %1"_s.arg(i));
        if (i < 3)
            alice.store->setTaskDoneOn(task.id, today(), true);
    }
    EXPECT_EQ(overview.myDone(), 3);
    EXPECT_EQ(overview.myTotal(), 4);
}

TEST_F(CouplePageTest, TheKeyHintStaysUntilTheBindCodeKeyNoLongerSpeaksForThePartner)
{
    pair();
    CoupleOverviewController overview;
    overview.setSync(alice.sync.get());
    overview.setStore(alice.store.get());
    ASSERT_TRUE(alice.sync->pairingSecured());

    struct Case {
        const char* name;
        int keyVer;
        qint64 retiredAt;
        bool identityChanged;
        QString hint;
    };
    const Case cases[] = {
        {"on the bind-code key", 0, 0, false, u"更强加密需解绑后重新配对"_s},
        {"agreed, the partner not yet seen on it", 2, 0, false, u"配对尚未完成加密升级"_s},
        {"agreed, the partner's identity in doubt", 2, 1, true, u"配对尚未完成加密升级"_s},
        {"secured", 2, 1, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alice.sync->coupleKeyVer = c.keyVer;
        alice.sync->bindKeyRetiredAt = c.retiredAt;
        alice.sync->identityKeyChanged = c.identityChanged;
        alice.sync->notifyListeners();
        EXPECT_EQ(overview.keyHintText(), c.hint);
        EXPECT_EQ(overview.keyHint(), !c.hint.isEmpty());
    }
}

// The screens that carry the partner's mark, over one engine.
struct PartnerMarks {
    explicit PartnerMarks(SyncDevice& device) : comments(*device.sync)
    {
        overview.setSync(device.sync.get());
        overview.setStore(device.store.get());
        card.setSync(device.sync.get());
        card.setStore(device.store.get());
        book.setSource(MilestoneBookSource::Couple);
        book.setSync(device.sync.get());
        book.setStore(device.store.get());
        task.setComments(&comments);
    }

    // The screens that show the partner's part marked "未验证".
    [[nodiscard]] QStringList marked()
    {
        QStringList found;
        if (overview.partnerUnverified())
            found.append(u"week"_s);
        const AnniversaryLineModel& lines = *card.lines();
        for (int row = 0; row < lines.rowCount(); ++row) {
            if (lines.data(lines.index(row), AnniversaryLineModel::UnverifiedRole).toBool())
                found.append(u"anniversary card"_s);
        }
        const MilestoneBookRowModel& rows = *book.pageRows();
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.data(rows.index(row), MilestoneBookRowModel::UnverifiedRole).toBool())
                found.append(u"milestone book"_s);
        }
        if (task.unverified())
            found.append(u"task"_s);
        return found;
    }

    CoupleOverviewController overview;
    AnniversaryCardController card;
    MilestoneBook book;
    SyncPartnerComments comments;
    PartnerTaskView task;
};

// The first part the joiner sends goes out under the bind-code key, before either side has the
// agreed key: it proves nothing yet, and nothing speaks against it either. The creator's screens
// show it unmarked, and keep it so once the agreed part replaces it; a failed partner identity
// during the pairing marks it.
TEST_F(CouplePageTest, WhatThePairingSendsUnderTheBindCodeKeyIsNotMarkedAsUnverified)
{
    signUpBoth();
    bob.store->addTask(dateKey(today()), u"他的任务"_s);
    bob.store->addMilestone(today().addDays(3), u"他的生日"_s);
    PartnerMarks aliceScreens(alice);
    QStringList everMarked;
    QObject::connect(&aliceScreens.overview, &CoupleOverviewController::changed,
                     [&] { everMarked.append(aliceScreens.marked()); });

    // The server passes Alice's couple key on to Bob only later: until then Bob seals with the
    // bind-code key.
    const QString bobId = *bob.sync->accountId;
    loopback.peer.setReplyRewriter([bobId](const QString& accountId, QJsonObject& reply) {
        if (accountId == bobId)
            reply.remove(u"partnerPubKey"_s);
    });
    QCoro::waitFor(alice.sync->ensureMyCode());
    ASSERT_TRUE(alice.sync->myCode);
    QCoro::waitFor(bob.sync->join(*alice.sync->myCode));
    clock.clock().advanceMs(21'000); // past the quiet period of Alice's new code
    // Bob's part is in once his milestone is on both milestone lists.
    ASSERT_TRUE(waitUntil(
        [&] { return aliceScreens.card.lines()->rowCount() == 1 && aliceScreens.book.pageRows()->rowCount() == 1; }));
    ASSERT_TRUE(alice.sync->partner->bindKeyOpened);
    ASSERT_FALSE(alice.sync->partner->verified);
    aliceScreens.task.setTaskJson(alice.sync->partner->data.tasks.value(0).toJson());
    EXPECT_EQ(aliceScreens.marked(), QStringList());
    EXPECT_EQ(everMarked, QStringList());

    alice.sync->identityKeyChanged = true;
    alice.sync->notifyListeners();
    EXPECT_EQ(aliceScreens.marked(), (QStringList{u"week"_s, u"anniversary card"_s, u"milestone book"_s, u"task"_s}));
    alice.sync->identityKeyChanged = false;
    alice.sync->notifyListeners();
    everMarked.clear();

    loopback.peer.setReplyRewriter({});
    EXPECT_TRUE(waitUntil([&] { return alice.sync->partner->verified && alice.sync->bindKeyRetiredAt > 0; },
                          std::chrono::seconds(60)));
    EXPECT_EQ(everMarked, QStringList());
    EXPECT_EQ(aliceScreens.marked(), QStringList());
}

// Nobody edits anything after the pairing: what the pairing itself sends under the agreed key
// retires the bind-code key on both sides, and with it both overviews' hint.
TEST_F(CouplePageTest, TheKeyHintGoesOnBothSidesOnceThePairingIsSecured)
{
    signUpBoth();
    bind();
    ASSERT_FALSE(HasFatalFailure());
    CoupleOverviewController aliceOverview;
    CoupleOverviewController bobOverview;
    aliceOverview.setSync(alice.sync.get());
    bobOverview.setSync(bob.sync.get());

    EXPECT_TRUE(waitUntil([&] { return !aliceOverview.keyHint() && !bobOverview.keyHint(); }, std::chrono::seconds(60)))
        << "alice: " << aliceOverview.keyHintText().toStdString() << ", retired at " << alice.sync->bindKeyRetiredAt
        << "; bob: " << bobOverview.keyHintText().toStdString() << ", retired at " << bob.sync->bindKeyRetiredAt;
    for (const SyncDevice* device : {&alice, &bob}) {
        EXPECT_TRUE(device->sync->pairingSecured());
        EXPECT_GT(device->sync->bindKeyRetiredAt, 0);
    }
}

namespace {

// Whether the server replaces an account's couple public key, identity key and signature together,
// so that the room actions, which name only the public key, leave the partner without the others
// until the next sync names them.
class KeyHintTest : public CouplePageTest, public ::testing::WithParamInterface<bool> {};

} // namespace

// Without a keyring and recovery codes Bob's device keeps its snapshots back, so Alice never opens
// one; the messages both send still go out under the agreed key, and Bob's proven words end the
// pairing on Alice's side as well.
TEST_P(KeyHintTest, TheKeyHintGoesOnBothSidesOnceBothWriteOnTheAgreedKey)
{
    loopback.peer.setKeysReplacedTogether(GetParam());
    bob.secrets.available = false;
    signUpBoth();
    bind();
    CoupleOverviewController aliceOverview;
    aliceOverview.setSync(alice.sync.get());
    CoupleOverviewController bobOverview;
    bobOverview.setSync(bob.sync.get());

    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"在吗"_s)));
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"在"_s)));
    EXPECT_TRUE(waitUntil([&] { return aliceOverview.keyHintText().isEmpty() && bobOverview.keyHintText().isEmpty(); }))
        << "Alice: " << aliceOverview.keyHintText().toStdString()
        << ", Bob: " << bobOverview.keyHintText().toStdString();
    EXPECT_FALSE(alice.sync->partner) << "Bob's snapshots stayed on his device";
}

INSTANTIATE_TEST_SUITE_P(ServerKeyChoices, KeyHintTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "KeysReplacedTogether" : "EachKeyMemberKept");
                         });

// Alice's second device signs in while the backup is locked to it: it holds no couple key and says
// nothing of one. Unlocked with the account's key, without a restore, it takes the couple key from
// Alice's copy but not the account's key pair, so it cannot agree the key again to learn its
// version: Alice's copy tells it, and its overview says what Alice's says.
TEST_F(CouplePageTest, ASecondDeviceShowsTheKeyHintOfTheFirstOnceUnlocked)
{
    signUpBoth();
    bind();
    CoupleOverviewController aliceOverview;
    aliceOverview.setSync(alice.sync.get());
    ASSERT_TRUE(waitUntil([&] { return aliceOverview.keyHintText().isEmpty(); }));

    SyncDevice second;
    second.sync->legacyKeyIterations = quickIterations;
    QCoro::waitFor(second.sync->login(aliceEmail, password));
    ASSERT_TRUE(waitUntilIdle(
        {second.sync.get()}, [&] { return second.sync->status == CoupleStatus::bound && second.sync->pendingUnlock; }));
    CoupleOverviewController secondOverview;
    secondOverview.setSync(second.sync.get());
    EXPECT_EQ(secondOverview.keyHintText(), QString()) << "before the unlock";

    const std::optional<QString> locked = second.sync->lockedJournalCipher();
    ASSERT_TRUE(locked);
    ASSERT_EQ(QCoro::waitFor(second.sync->unlockCloudJournal(alice.sync->journalKey, *locked)),
              UnlockOutcome::unlocked);
    ASSERT_EQ(second.sync->coupleKey, alice.sync->coupleKey);
    EXPECT_TRUE(waitUntil([&] { return second.sync->coupleKeyVer == 2; }));
    EXPECT_EQ(secondOverview.keyHintText(), aliceOverview.keyHintText());
}

TEST_F(CouplePageTest, TheAnniversarySetOnOneSideCountsOnBoth)
{
    pair();
    TogetherLineController aliceLine;
    TogetherLineController bobLine;
    aliceLine.setSync(alice.sync.get());
    bobLine.setSync(bob.sync.get());
    EXPECT_FALSE(aliceLine.hasAnniversary());
    EXPECT_TRUE(aliceLine.startLine().startsWith(u"按绑定日 "_s)) << aliceLine.startLine().toStdString();
    EXPECT_EQ(aliceLine.pickerLast(), dateKey(today()));
    EXPECT_EQ(aliceLine.pickerFirst(), dateKey(today().addYears(-100)));

    const QString day = dateKey(today().addDays(-99));
    QCoro::waitFor(aliceLine.setAnniversaryNow(day));
    EXPECT_EQ(toasts.texts.last(), u"纪念日已更新，双方都会看到"_s);
    EXPECT_EQ(aliceLine.days(), alice.sync->togetherDays());
    EXPECT_EQ(aliceLine.startLine(), u"纪念日 "_s + day);
    EXPECT_EQ(aliceLine.pickerInitial(), day);

    // A pull may end as woken by another change of the room; the cycle that follows brings the date.
    ASSERT_TRUE(startWhenIdle(*bob.sync, [&] { return bob.sync->syncNow(false); }));
    ASSERT_TRUE(waitUntil([&] { return bob.sync->anniversary == day; }));
    EXPECT_EQ(bobLine.days(), aliceLine.days());
    EXPECT_TRUE(bobLine.hasAnniversary());

    // Cleared, the count goes back to the pairing day on both sides, without a word.
    const qsizetype toastsBefore = toasts.texts.size();
    QCoro::waitFor(aliceLine.clearAnniversaryNow());
    EXPECT_FALSE(aliceLine.hasAnniversary());
    EXPECT_FALSE(alice.sync->lastError) << alice.sync->lastError->toStdString();
    EXPECT_TRUE(aliceLine.startLine().startsWith(u"按绑定日 "_s)) << aliceLine.startLine().toStdString();
    EXPECT_EQ(toasts.texts.size(), toastsBefore);
    ASSERT_TRUE(waitUntil([&] { return bob.sync->anniversary.isEmpty(); }));
    EXPECT_FALSE(bobLine.hasAnniversary());
    EXPECT_EQ(bobLine.days(), aliceLine.days());
}

TEST_F(CouplePageTest, ARoundSentBeforeTheAnniversaryWasSetLeavesTheNewDate)
{
    pair();
    bob.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !bob.sync->isBusy(); }));
    // Alice's push is answered with the room as it was before the date was set.
    ASSERT_TRUE(startWhenIdle(*alice.sync, [&] {
        loopback.peer.holdNextPushOf(*alice.sync->token);
        (void)alice.sync->syncNow(true);
    }));
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.holding(); }));
    clock.clock().advanceMs(21'000); // past the quiet period of Alice's new code
    const QString day = dateKey(today().addDays(-99));
    ASSERT_TRUE(QCoro::waitFor(alice.sync->setAnniversary(day)));
    loopback.peer.releaseHeld();
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    EXPECT_EQ(alice.sync->anniversary, day);
}

TEST(TogetherLine, ThePickerOpensOnTheStartClampedToItsRange)
{
    ScopedClock clock(shanghaiTime(2024, 3, 20, 12));
    SyncDevice device;
    SyncService& sync = *device.sync;
    TogetherLineController line;
    line.setSync(&sync);
    struct Case {
        QString anniversary;
        qint64 boundAt;
        QString initial;
        QString startLine;
    };
    const qint64 boundAt = shanghaiTime(2023, 6, 1, 9).toMSecsSinceEpoch();
    const Case cases[] = {
        {{}, 0, u"2024-03-20"_s, u"尚未记录起始日"_s},
        {{}, boundAt, u"2023-06-01"_s, u"按绑定日 2023-06-01"_s},
        {u"2020-2-9"_s, boundAt, u"2020-02-09"_s, u"纪念日 2020-2-9"_s},
        {u"1900-01-01"_s, 0, u"1924-03-20"_s, u"纪念日 1900-01-01"_s},
        {u"2030-01-01"_s, 0, u"2024-03-20"_s, u"纪念日 2030-01-01"_s},
        {u"junk"_s, 0, u"2024-03-20"_s, u"纪念日 junk"_s},
    };
    for (const Case& c : cases) {
        sync.anniversary = c.anniversary;
        sync.boundAt = c.boundAt;
        EXPECT_EQ(line.pickerInitial(), c.initial) << c.anniversary.toStdString();
        EXPECT_EQ(line.startLine(), c.startLine);
    }
}

// Left open into the next week: both weeks' progress counts the new week, and the days together
// count to the new today.
TEST(CoupleOverviewDays, TheWeekAndTheDaysTogetherFollowTheDay)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 10))) {
        SCOPED_TRACE(turn.name);
        ScopedClock clock(turn.before);
        ScopedToday days(clock.clock());
        SyncDevice device;
        device.sync->boundAt = shanghaiTime(2024, 3, 1, 9).toMSecsSinceEpoch();
        const PlanTask task = device.store->addTask(u"2024-03-12"_s, u"下周二"_s);
        CoupleOverviewController overview;
        overview.setStore(device.store.get());
        overview.setSync(device.sync.get());
        TogetherLineController line;
        line.setSync(device.sync.get());
        ASSERT_EQ(overview.myTotal(), 0);
        const int daysBefore = line.days();
        QSignalSpy lineChanged(&line, &TogetherLineController::changed);

        turn.turn(days);

        EXPECT_EQ(overview.myTotal(), 1);
        EXPECT_FALSE(lineChanged.isEmpty());
        EXPECT_EQ(line.days(), daysBefore + QDate(2024, 3, 10).daysTo(turn.after));
        EXPECT_EQ(line.pickerLast(), dateKey(turn.after));
    }
}

// Paired and a weekly task done just after midnights in Berlin: set to London on the same day,
// the pairing fell on the evening before, one more day together, and the task was done in last
// week, so this week's progress no longer counts it.
TEST(CoupleOverviewDays, AZoneSetOnTheSameDayMovesThePairingDayAndTheWeekOfADoneTask)
{
    ScopedClock clock(berlinTime(2024, 3, 11, 0, 30));
    ScopedToday days(clock.clock());
    SyncDevice device;
    device.sync->boundAt = berlinTime(2024, 3, 1, 0, 30).toMSecsSinceEpoch();
    const PlanTask task = device.store->addTask(QString(), u"本周"_s);
    device.store->setTaskDoneOn(task.id, QDate(2024, 3, 11), true);
    days.wakeAt(berlinTime(2024, 3, 11, 12));
    CoupleOverviewController overview;
    overview.setStore(device.store.get());
    TogetherLineController line;
    line.setSync(device.sync.get());
    ASSERT_EQ(overview.myDone(), 1);
    const int daysBefore = line.days();
    ASSERT_EQ(line.startLine(), u"按绑定日 2024-03-01"_s);
    QSignalSpy lineChanged(&line, &TogetherLineController::changed);

    days.moveToZone(QTimeZone("Europe/London"));

    EXPECT_EQ(overview.myDone(), 0);
    EXPECT_EQ(overview.myTotal(), 0);
    EXPECT_FALSE(lineChanged.isEmpty());
    EXPECT_EQ(line.days(), daysBefore + 1);
    EXPECT_EQ(line.startLine(), u"按绑定日 2024-02-29"_s);
}
