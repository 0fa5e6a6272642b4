/*
 * Checks the journal operations of the store: saving, adding, updating and deleting entries,
 * restoring them from the trash and setting their images. A day's first entry has an empty id and
 * is stored under the date alone, while further entries are stored under the date, a # and their
 * id; the tests read the journal back by these keys. Seeding writes entries directly, runs one
 * change step, moves the clock on and clears the counter of changed signals, so later stamps and
 * steps belong to the operation under test. Image files dropped from the trash are released only
 * after the change, so tests that look for them on disk process events first.
 */
#include "support/store_fixture.h"

#include "data/entity_baseline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate day(2024, 3, 5);
// The same day as above in the form that entries and keys use; the two constants must be changed
// together.
const QString dayKey = u"2024-03-05"_s;

class JournalOperations : public StoreFixture {
protected:
    JournalOperations()
    {
        // Bound to the store that exists now: signals of a store opened later in the test do not
        // reach the counter.
        QObject::connect(store.get(), &AppStore::changed, [this] { ++changeSteps; });
    }

    // The entries stored under their keys, stamped once, with the clock moved on afterwards.
    void seedJournal(const QList<JournalEntry>& entries)
    {
        for (const JournalEntry& entry : entries)
            store->mutableData().journal.insert(journalKeyOf(entry), entry);
        store->_changed();
        clock.clock().advanceMs(1000);
        // Comes after the change step, so the seeding itself is not counted.
        changeSteps = 0;
    }

    // Points into the store's own journal and is null when the key is absent; look the entry up
    // again after an operation rather than hold on to the pointer.
    [[nodiscard]] const JournalEntry* stored(const QString& key) { return store->data().journal.find(key); }

    // An image file in the journal image folder.
    [[nodiscard]] QString imageFile(const QString& name)
    {
        const QString folder = store->files().folderPath(journalImagesFolder());
        QDir().mkpath(folder);
        QFile file(folder + u'/' + name);
        // Opening for writing is enough to create the file, which stays empty; the tests only ask
        // whether it exists.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    int changeSteps = 0;
};

// The id is what makes this a further entry of the day. The default text keeps it from counting as
// blank, which matters where blank entries are dropped or kept out of the trash.
JournalEntry further(const QString& id, const QString& text = u"x"_s)
{
    return JournalEntry{.date = dayKey, .id = id, .text = text};
}

} // namespace

TEST_F(JournalOperations, EntriesOfADayAndLookupById)
{
    // The last date, 2024-03-055, begins with the text of the day asked for, so a search by bare
    // prefix would wrongly pick up entry c. Entry b is seeded before a, so the order expected
    // below cannot come from the order of seeding.
    seedJournal({further(u"b"_s), JournalEntry{.date = dayKey, .text = u"first"_s}, further(u"a"_s),
                 JournalEntry{.date = u"2024-03-06"_s, .text = u"next day"_s},
                 JournalEntry{.date = u"2024-03-055"_s, .id = u"c"_s}});
    QStringList texts;
    for (const JournalEntry& entry : store->journalEntriesOn(day))
        texts.append(entry.text);
    EXPECT_EQ(texts, (QStringList{u"first"_s, u"x"_s, u"x"_s}));
    EXPECT_EQ(store->journalEntriesOn(day)[1].id, u"a"_s) << "further entries in the order they were made";

    // The first entry has no id of its own and is found by its day key instead.
    EXPECT_EQ(store->journalEntryById(dayKey)->text, u"first"_s);
    EXPECT_EQ(store->journalEntryById(u"a"_s)->id, u"a"_s);
    EXPECT_FALSE(store->journalEntryById(u"2024-03-07"_s));
    EXPECT_FALSE(store->journalEntryById(QString())); // would otherwise name some day's first entry
}

TEST_F(JournalOperations, SavingTheFirstEntryOfADay)
{
    store->saveJournal(day, u" 标题 "_s, u"正文"_s, Mood::calm, u"晴"_s);
    ASSERT_TRUE(stored(dayKey));
    EXPECT_EQ(stored(dayKey)->title, u" 标题 "_s); // stored as given
    EXPECT_EQ(stored(dayKey)->weather, u"晴"_s);
    EXPECT_EQ(stored(dayKey)->updatedAt, now());
    EXPECT_TRUE(stored(dayKey)->id.isEmpty());

    clock.clock().advanceMs(1000);
    // The two missing values are treated differently: no mood clears the stored mood, no weather
    // leaves the stored weather alone.
    store->saveJournal(day, u"标题"_s, u"正文"_s, std::nullopt);
    EXPECT_EQ(stored(dayKey)->weather, u"晴"_s); // no weather given keeps it
    EXPECT_FALSE(stored(dayKey)->mood);
    EXPECT_EQ(stored(dayKey)->updatedAt, now());

    // Nothing written removes the entry, unless it holds images.
    clock.clock().advanceMs(1000);
    // Set directly in the data, without a change step, just to give the entry an image before the
    // blank save.
    store->mutableData().journal.find(dayKey)->images = {u"p.jpg"_s};
    store->saveJournal(day, u" "_s, QString(), std::nullopt);
    ASSERT_TRUE(stored(dayKey));
    EXPECT_TRUE(stored(dayKey)->title.trimmed().isEmpty());
    EXPECT_TRUE(stored(dayKey)->text.isEmpty());

    // With the image gone, the same blank save now removes the entry, even though it still has
    // weather.
    store->mutableData().journal.find(dayKey)->images.clear();
    changeSteps = 0;
    store->saveJournal(day, QString(), QString(), std::nullopt);
    EXPECT_FALSE(stored(dayKey));
    // Tombs of journal entries are filed under journalEntityKey() of the key, not under the bare
    // key.
    EXPECT_EQ(store->tombs().value(journalEntityKey(dayKey)), now());
    store->saveJournal(day.addDays(1), QString(), QString(), std::nullopt); // nothing there: still a change step
    // One step for the removal and one for the day that had no entry.
    EXPECT_EQ(changeSteps, 2);
}

TEST_F(JournalOperations, AddingAFurtherEntry)
{
    // Without an id this would be the day's first entry, so it is refused and no change step runs.
    store->addJournalEntry(JournalEntry{.date = dayKey});
    EXPECT_EQ(changeSteps, 0);

    // An entry without any text is accepted here, unlike in saveJournal, which removes a blank one
    // that has no images.
    store->addJournalEntry(further(u"abc"_s, QString()));
    ASSERT_TRUE(stored(dayKey + u"#abc"_s));
    const qint64 added = now();
    EXPECT_EQ(stored(dayKey + u"#abc"_s)->updatedAt, added);

    // The same entry again, unstamped: nothing changed, so it is no newer than before.
    clock.clock().advanceMs(1000);
    // The clock has moved, so a fresh stamp would show; the comparison must leave the stamp out,
    // as the entry passed in has none.
    store->addJournalEntry(further(u"abc"_s, QString()));
    EXPECT_EQ(stored(dayKey + u"#abc"_s)->updatedAt, added);
    store->addJournalEntry(further(u"abc"_s, u"新的"_s));
    EXPECT_EQ(stored(dayKey + u"#abc"_s)->updatedAt, now());
}

TEST_F(JournalOperations, UpdatingStampsOnlyRealChangesAndDropsEmptiedFurtherEntries)
{
    seedJournal({JournalEntry{.date = dayKey, .title = u"t"_s, .weather = u"雨"_s}, further(u"a"_s)});
    // Seeding moved the clock on by a second afterwards, so any new stamp would differ from this
    // one.
    const qint64 seeded = stored(dayKey)->updatedAt;

    // Passing no weather keeps the stored 雨, so this call and the next, which names it, both
    // describe the entry as it already is.
    store->updateJournalEntry(dayKey, u"t"_s, QString(), std::nullopt, false, std::nullopt);
    EXPECT_EQ(stored(dayKey)->updatedAt, seeded);
    store->updateJournalEntry(dayKey, u"t"_s, QString(), std::nullopt, false, u"雨"_s);
    EXPECT_EQ(stored(dayKey)->updatedAt, seeded);
    // The change step ran both times although neither call altered or stamped the entry.
    EXPECT_EQ(changeSteps, 2);

    store->updateJournalEntry(dayKey, u"t"_s, QString(), std::nullopt, true, std::nullopt);
    EXPECT_TRUE(stored(dayKey)->shared);
    EXPECT_EQ(stored(dayKey)->updatedAt, now());

    // Emptied: a further entry goes, the day's first entry stays.
    clock.clock().advanceMs(1000);
    store->updateJournalEntry(u"a"_s, u" "_s, QString(), std::nullopt, false, std::nullopt);
    EXPECT_FALSE(stored(dayKey + u"#a"_s));
    EXPECT_EQ(store->tombs().value(journalEntityKey(dayKey + u"#a"_s)), now());
    // Unlike saveJournal, which removes a day's first entry when it is saved blank.
    store->updateJournalEntry(dayKey, QString(), QString(), std::nullopt, false, std::nullopt);
    EXPECT_TRUE(stored(dayKey));

    changeSteps = 0;
    // For an unknown id both calls return without a change step, unlike an update that finds its
    // entry but changes nothing.
    store->updateJournalEntry(u"nope"_s, u"t"_s, QString(), std::nullopt, false, std::nullopt);
    store->setJournalSharedById(u"nope"_s, true);
    EXPECT_EQ(changeSteps, 0);
    store->setJournalSharedById(dayKey, true);
    EXPECT_TRUE(stored(dayKey)->shared);
}

TEST_F(JournalOperations, TheJournalTrashKeepsTheFifteenNewestAndReleasesTheOldestImages)
{
    QList<JournalEntry> entries;
    QStringList images;
    // One entry more than the trash holds. The count of 16 and the keys e1 and e15 expected below
    // depend on the limit of 15 and must change with it.
    for (int i = 0; i < 16; ++i) {
        images.append(imageFile(u"%1.jpg"_s.arg(i)));
        entries.append(JournalEntry{.date = dayKey, .id = u"e%1"_s.arg(i), .text = u"x"_s, .images = {images.last()}});
    }
    seedJournal(entries);
    for (int i = 0; i < 16; ++i) {
        // Gives each deletion its own time; e0 goes first and is therefore the oldest item when
        // e15 overfills the trash.
        clock.clock().advanceMs(10);
        EXPECT_EQ(store->deleteJournalEntry(u"e%1"_s.arg(i)), dayKey + u"#e%1"_s.arg(i));
    }
    QCoreApplication::processEvents(); // the clean-up runs after the change

    const QList<JournalTrashItem>& trash = store->data().journalTrash;
    ASSERT_EQ(trash.size(), AppStore::journalTrashSizeLimit);
    EXPECT_EQ(trash.front().key, dayKey + u"#e15"_s);
    EXPECT_EQ(trash.front().at, now());
    EXPECT_EQ(trash.back().key, dayKey + u"#e1"_s);
    // Only the image of e0, the item pushed out, is deleted; e1 is now the oldest item and its
    // image must survive.
    EXPECT_FALSE(QFile::exists(images[0]));
    EXPECT_TRUE(QFile::exists(images[1]));
    EXPECT_TRUE(QFile::exists(images[15]));
    EXPECT_TRUE(store->data().journal.isEmpty());
    // The entry is in the trash but no longer in the journal, so there is nothing left to delete.
    EXPECT_FALSE(store->deleteJournalEntry(u"e3"_s));
}

// The trash keeps only fifteen and releases the pictures of what it drops, so drafts left blank
// must not push written entries out.
TEST_F(JournalOperations, ABlankEntryIsRemovedWithoutGoingToTheTrash)
{
    seedJournal({further(u"blank"_s, u"  \n"_s), further(u"moody"_s, QString()), further(u"kept"_s)});
    // A mood alone makes an entry count as written, so this one must reach the trash although it
    // has no text.
    store->mutableData().journal.find(dayKey + u"#moody"_s)->mood = Mood::calm;
    for (const QString& id : {u"kept"_s, u"blank"_s, u"moody"_s})
        EXPECT_TRUE(store->deleteJournalEntry(id));

    QStringList trashed;
    for (const JournalTrashItem& item : store->data().journalTrash)
        trashed.append(item.key);
    // Newest first: moody was deleted after kept, and blank, deleted between them, is missing.
    EXPECT_EQ(trashed, (QStringList{dayKey + u"#moody"_s, dayKey + u"#kept"_s}));
    EXPECT_TRUE(store->data().journal.isEmpty());
    // Skipping the trash does not skip the tomb: the removal is still recorded.
    EXPECT_TRUE(store->tombs().contains(journalEntityKey(dayKey + u"#blank"_s)));
}

TEST_F(JournalOperations, DeletingAKeyAgainKeepsOnlyTheNewerTrashItem)
{
    const QString older = imageFile(u"old.jpg"_s);
    const QString newer = imageFile(u"new.jpg"_s);
    seedJournal({JournalEntry{.date = dayKey, .text = u"旧"_s, .images = {older}}});
    store->deleteJournalEntry(dayKey);
    // Writes a new entry under the key that already has an item in the trash, so the second
    // deletion has to replace that item.
    store->mutableData().journal.insert(dayKey, JournalEntry{.date = dayKey, .text = u"新"_s, .images = {newer}});
    store->_changed();
    clock.clock().advanceMs(10);
    store->deleteJournalEntry(dayKey);
    QCoreApplication::processEvents();

    ASSERT_EQ(store->data().journalTrash.size(), 1);
    EXPECT_EQ(store->data().journalTrash[0].entry.text, u"新"_s);
    // No trash item or entry refers to the first image once its item has been replaced, so the
    // clean-up deletes the file.
    EXPECT_FALSE(QFile::exists(older));
    EXPECT_TRUE(QFile::exists(newer)); // its trash item still refers to it
}

TEST_F(JournalOperations, RestoringFromTheJournalTrash)
{
    seedJournal({JournalEntry{.date = dayKey, .text = u"旧"_s}, further(u"a"_s)});
    store->deleteJournalEntry(dayKey);
    store->deleteJournalEntry(u"a"_s);
    ASSERT_TRUE(store->tombs().contains(journalEntityKey(dayKey)));

    // A key written again meanwhile: nothing changes, the trash item stays where it was.
    store->saveJournal(day, u"新"_s, QString(), std::nullopt);
    // A full copy, so the comparison below covers the journal, the trash and the tombs at once.
    const AppData before = store->data();
    changeSteps = 0;
    // Refused because the key is in use again: restoring would overwrite the newer entry. The next
    // call is refused because the trash has no item with that key.
    EXPECT_FALSE(store->restoreJournalTrash(dayKey));
    EXPECT_FALSE(store->restoreJournalTrash(u"2024-01-01"_s));
    EXPECT_EQ(store->data(), before);
    EXPECT_EQ(changeSteps, 0);

    clock.clock().advanceMs(1000);
    EXPECT_TRUE(store->restoreJournalTrash(dayKey + u"#a"_s));
    ASSERT_TRUE(stored(dayKey + u"#a"_s));
    // Restoring stamps the entry anew, a second after the deletion, and also takes its tomb away.
    EXPECT_EQ(stored(dayKey + u"#a"_s)->updatedAt, now());
    EXPECT_FALSE(store->tombs().contains(journalEntityKey(dayKey + u"#a"_s)));
    ASSERT_EQ(store->data().journalTrash.size(), 1);
    EXPECT_EQ(store->data().journalTrash[0].key, dayKey);
    EXPECT_EQ(changeSteps, 1);
}

// The tabs number a day's entries: one put back from the trash keeps its number, also after
// a restart.
TEST_F(JournalOperations, ARestoredEntryKeepsItsPlaceAmongTheDaysEntries)
{
    // Reads the store anew at each call, so it also works after reopen(). The day's first entry
    // shows up as an empty string.
    const auto ids = [this] {
        QStringList found;
        for (const JournalEntry& entry : store->journalEntriesOn(day))
            found.append(entry.id);
        return found;
    };
    seedJournal({JournalEntry{.date = dayKey, .text = u"一"_s},
                 JournalEntry{.date = dayKey, .id = u"m1"_s, .text = u"二"_s},
                 JournalEntry{.date = dayKey, .id = u"m2"_s, .text = u"三"_s}});
    store->deleteJournalEntry(u"m1"_s);
    ASSERT_TRUE(store->restoreJournalTrash(dayKey + u"#m1"_s));
    // Putting the entry back at the end would give m2 before m1 and so change the numbers of both.
    EXPECT_EQ(ids(), (QStringList{QString(), u"m1"_s, u"m2"_s}));
    reopen();
    EXPECT_EQ(ids(), (QStringList{QString(), u"m1"_s, u"m2"_s}));
}

TEST_F(JournalOperations, SettingImagesCreatesTheEntryOnlyWhenThereAreImages)
{
    // An empty list for a key without an entry creates nothing and runs no change step.
    store->setJournalImages(dayKey + u"#abc"_s, {});
    EXPECT_TRUE(store->data().journal.isEmpty());
    EXPECT_EQ(changeSteps, 0);

    struct Case {
        QString key;
        QString date;
        QString id;
    };
    // The key is taken apart at the #: 2024-03-05#abc gives the date and the id abc, a bare date
    // gives an empty id.
    const Case cases[] = {{dayKey + u"#abc"_s, dayKey, u"abc"_s}, {dayKey, dayKey, QString()}};
    for (const Case& c : cases) {
        store->setJournalImages(c.key, {u"p.jpg"_s});
        const JournalEntry* entry = stored(c.key);
        ASSERT_TRUE(entry) << c.key.toStdString();
        EXPECT_EQ(entry->date, c.date);
        EXPECT_EQ(entry->id, c.id);
        EXPECT_EQ(entry->images, QStringList{u"p.jpg"_s});
        // The date and id filled in must lead back to the same key, or the entry would be stored
        // under a key that is not its own.
        EXPECT_EQ(journalKeyOf(*entry), c.key);
    }
    // Taking the last image away leaves the entry in place, even though it has no text either.
    store->setJournalImages(dayKey, {});
    EXPECT_TRUE(stored(dayKey)->images.isEmpty());
}
