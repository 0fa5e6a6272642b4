// The private journal among the devices of one account: every device holds the journal key, so
// an entry written on any of them reaches the others and the cloud copy; the partner never
// reads it.

#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "support/qt_printers.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class DeviceJournalTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    // Another installation of Alice's account, on her journal key and in her room.
    [[nodiscard]] Side aliceDevice() const
    {
        Side device{a.token, a.account, a.name, std::make_unique<SyncDevice>(), {}};
        device.device->signIn(a.token, a.account, a.sync().journalKey, false);
        enterRoom(device.sync(), b);
        return device;
    }

    [[nodiscard]] static QStringList journalOf(const AppData& data)
    {
        QStringList entries;
        for (const auto& [key, entry] : data.journal)
            entries.append(key + u"="_s + entry.title);
        entries.sort();
        return entries;
    }
};

TEST_F(DeviceJournalTest, PrivateEntriesOfEveryOwnDeviceReachTheOthersAndTheCloudCopyButNotThePartner)
{
    Side second = aliceDevice();
    // Every device pushes what it holds and takes in what the others pushed, until both of Alice's
    // devices show the journal and the partner holds Alice's last part.
    const auto syncUntilBothShow = [&](const QStringList& journal) {
        return cycleUntil({&a, &second, &b}, [&] {
            return journalOf(a.store().data()) == journal && journalOf(second.store().data()) == journal
                   && !second.sync().dirty && caughtUpWith(b, a);
        });
    };
    ASSERT_TRUE(syncUntilBothShow({}));

    a.store().saveJournal(QDate(2024, 3, 6), u"一号机的私密"_s, u"只给自己"_s, std::nullopt);
    a.store().saveJournal(QDate(2024, 3, 7), u"一号机后来删了"_s, u"草稿"_s, std::nullopt);
    second.store().saveJournal(QDate(2024, 3, 5), u"二号机的私密"_s, u"也只给自己"_s, std::nullopt);
    const QStringList written{u"2024-03-05=二号机的私密"_s, u"2024-03-06=一号机的私密"_s,
                              u"2024-03-07=一号机后来删了"_s};
    EXPECT_TRUE(syncUntilBothShow(written));
    EXPECT_EQ(journalOf(a.store().data()), written);
    EXPECT_EQ(journalOf(second.store().data()), written);

    // A deletion travels as the journal's tombstone and wins over the copy on the other device.
    a.store().saveJournal(QDate(2024, 3, 7), QString(), QString(), std::nullopt);
    ASSERT_TRUE(a.store().tombs().contains(u"j:2024-03-07"_s));
    const QStringList kept{u"2024-03-05=二号机的私密"_s, u"2024-03-06=一号机的私密"_s};
    EXPECT_TRUE(syncUntilBothShow(kept));
    EXPECT_EQ(journalOf(a.store().data()), kept);
    EXPECT_EQ(journalOf(second.store().data()), kept);

    // Whichever device pushed last, the cloud copy holds them all.
    Side third = aliceDevice();
    const RestoreOutcome restored = QCoro::waitFor(third.sync().restoreFromCloud());
    ASSERT_EQ(restored.kind, RestoreOutcome::Kind::restored);
    EXPECT_FALSE(restored.result.lockedJournal);
    EXPECT_EQ(journalOf(third.store().data()), kept);

    ASSERT_TRUE(b.sync().partner);
    EXPECT_TRUE(b.sync().partner->data.journal.isEmpty()) << journalOf(b.sync().partner->data).join(u',').toStdString();
    EXPECT_TRUE(b.store().data().journal.isEmpty());
}

} // namespace
