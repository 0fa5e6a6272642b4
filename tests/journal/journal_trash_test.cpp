/*
 * Checks the list of deleted journal entries: what its rows show, when restoring is refused, and
 * how deletion times follow the time zone. Entries are written and deleted through the store, and
 * the trash attached to it is read back as rows. Fixed clocks make the times in the subtitles
 * predictable.
 */
#include "journal/journal_trash.h"

#include "data/app_store.h"
#include "support/scoped_clock.h"
#include "support/store_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// Serves both as the date of the entries and as the key of the day's first entry, which has no id.
const QString dayKey = u"2026-12-14"_s;

class JournalTrashTest : public ::testing::Test {
protected:
    JournalTrashTest()
    {
        store.load(nullptr);
        trash.setStore(&store);
    }

    void write(const QString& id, const QString& title, const QString& text)
    {
        store.addJournalEntry(JournalEntry{.date = dayKey, .id = id, .title = title, .text = text});
    }

    // One field of every row, in row order; a field that is missing or unset reads as an empty
    // string.
    [[nodiscard]] QStringList column(const QString& name) const
    {
        QStringList values;
        for (const QVariant& row : trash.rows())
            values.append(row.toMap().value(name).toString());
        return values;
    }

    // Declared first so that the store is built and loaded under the fixed time; the trash comes
    // last and is destroyed before the store it points to.
    test::ScopedClock clock{test::shanghaiTime(2026, 12, 14, 9)};
    QTemporaryDir folder;
    AppStore store{AttachmentFiles(folder.path())};
    JournalTrash trash;
};

} // namespace

TEST_F(JournalTrashTest, RowsNewestFirstWithTitleTextOrPlaceholder)
{
    EXPECT_EQ(trash.countText(), QString());
    write(u"a"_s, u"  标题  "_s, u"正文"_s);
    write(u"b"_s, u" "_s, u"\n 只有正文 "_s);
    store.addJournalEntry(JournalEntry{.date = dayKey, .id = u"c"_s, .mood = Mood::calm, .images = {}});
    for (const QString& id : {u"a"_s, u"b"_s, u"c"_s}) {
        // Gives each deletion its own time. Three steps of 61 seconds from 09:00 reach 09:03:03,
        // the 09:03 of the newest row.
        clock.clock().advanceMs(61'000);
        store.deleteJournalEntry(id);
    }

    // Titles are trimmed; a blank title gives way to the text, and an entry with neither gets the
    // placeholder.
    EXPECT_EQ(column(u"title"_s), (QStringList{u"（无文字）"_s, u"只有正文"_s, u"标题"_s}));
    EXPECT_EQ(column(u"mood"_s), (QStringList{u"calm"_s, QString(), QString()}));
    EXPECT_EQ(column(u"subtitle"_s).front(), u"2026-12-14 · 12月14日 09:03 删除"_s);
    EXPECT_EQ(trash.countText(), u"3 篇 · 最多保留 15 篇"_s);
}

TEST_F(JournalTrashTest, RestoreRefusesToOverwriteNewerContent)
{
    store.saveJournal(QDate(2026, 12, 14), u"旧的"_s, QString(), std::nullopt);
    store.deleteJournalEntry(dayKey);
    store.saveJournal(QDate(2026, 12, 14), u"新的"_s, QString(), std::nullopt);

    // The day has a new entry under the same key, so the restore fails and the deleted one stays
    // in the trash.
    EXPECT_FALSE(trash.restore(dayKey));
    EXPECT_EQ(column(u"key"_s), QStringList{dayKey});

    store.deleteJournalEntry(dayKey);
    ASSERT_EQ(column(u"title"_s), QStringList{u"新的"_s}); // one item per key
    EXPECT_TRUE(trash.restore(dayKey));
    EXPECT_TRUE(trash.rows().isEmpty());
    EXPECT_EQ(store.journalEntriesOn(QDate(2026, 12, 14)).front().title, u"新的"_s);
    // A key that is not in the trash is refused as well.
    EXPECT_FALSE(trash.restore(u"2020-01-01"_s));
}

// The sheet left open while the machine's zone is set: its deletion times read in the new zone.
TEST(JournalTrashTimes, ADeletionTimeFollowsTheZoneSetUnderTheSheet)
{
    // 09:03 in Shanghai (UTC+8) is 01:03 UTC, which in Berlin's winter time (UTC+1) reads 02:03.
    test::TurningDayStore world(test::shanghaiTime(2026, 12, 14, 9, 3));
    JournalTrash trash;
    trash.setStore(&world.store);
    world.store.saveJournal(QDate(2026, 12, 14), u"标题"_s, QString(), std::nullopt);
    world.store.deleteJournalEntry(dayKey);
    // Attached after the deletion, so the single signal expected below belongs to the zone change.
    QSignalSpy told(&trash, &JournalTrash::changed);

    world.days.moveToZone(QTimeZone("Europe/Berlin"));

    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(trash.rows().front().toMap().value(u"subtitle"_s).toString(), u"2026-12-14 · 12月14日 02:03 删除"_s);
}
