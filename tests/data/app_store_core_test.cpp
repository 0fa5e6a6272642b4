/*
 * Exercises the store that holds the app's document in memory, stamps its records and saves it
 * through a preferences database. Most tests edit the document through mutableData() and call
 * _changed(), which compares it with the state known before, sets stamps and tombstones and tells
 * the listeners; they then read data(), tombs() or the stored rows. The tests advance the clock by
 * hand, so stamps and age limits can be compared to the millisecond. Saves finish apart from the
 * change step, hence waitForSaves() or reopen() before a stored row is read. The tests near the
 * end without the fixture check manual ordering numbers and the tables that find records by id.
 */
#include "support/sqlite_write_lock.h"
#include "support/store_fixture.h"
#include "support/wait_until.h"
#include "util/dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <limits>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The raw SQL further down spells these keys out again, so a change here must be made there too.
const QString documentKey = u"lumaren-m3:app-v2"_s;
// When this key already holds a text, a further unreadable document goes under the same key with a
// colon and the current time in milliseconds added.
const QString backupKey = u"lumaren-m3:app-v2:corrupt-backup"_s;
const QString tombstonesKey = u"lumaren-m3:tombstones"_s;

// The id doubles as the title, so a failed comparison names the item. The attached strings are
// file paths.
ListItem item(const QString& id, QStringList attached = {})
{
    return ListItem{.id = id, .title = id, .attached = std::move(attached)};
}

class AppStoreCore : public StoreFixture {
protected:
    // A document with two tasks and one list of two items, changed and stamped once.
    void seedSample()
    {
        AppData& data = store->mutableData();
        data.tasks = {PlanTask{.id = u"t1"_s, .title = u"a"_s}, PlanTask{.id = u"t2"_s, .title = u"b"_s}};
        data.lists = {
            TaskList{.id = u"l1"_s, .name = u"买菜"_s, .color = u"3E6B4F"_s, .items = {item(u"i1"_s), item(u"i2"_s)}}};
        // Edits made through mutableData() get their stamps and tombstones in this step, not when
        // they are written.
        store->_changed();
        // Moves time past the seed's stamp, so a later step in the same test is sure to give a
        // different one.
        clock.clock().advanceMs(1000);
    }

    // A missing row and an empty text both come back as an empty string. Tests that need to know
    // the type of the stored value ask prefs->text() directly.
    [[nodiscard]] QString storedText(const QString& key) { return prefs->text(key).valueOr(QString()); }
};

} // namespace

TEST_F(AppStoreCore, StampsOnlyWhatChanged)
{
    seedSample();
    // seedSample() moved the clock on by 1000 ms after stamping, so its stamp lies that far back.
    const qint64 first = now() - 1000;
    ASSERT_EQ(store->data().tasks[0].updatedAt, first);

    struct Case {
        const char* change;
        std::function<void(AppData&)> edit;
        QStringList stamped; // entity ids expected to carry the new time
    };
    // The cases build on each other in one store. "same value again" relies on t1 still being
    // titled "a", and the new item comes last because prepending it shifts the index of i1.
    const Case cases[] = {
        {"task title", [](AppData& d) { d.tasks[1].title = u"c"_s; }, {u"t2"_s}},
        {"item title", [](AppData& d) { d.lists[0].items[0].title = u"葱"_s; }, {u"i1"_s}},
        {"list name", [](AppData& d) { d.lists[0].name = u"超市"_s; }, {u"l1"_s}},
        {"same value again", [](AppData& d) { d.tasks[0].title = u"a"_s; }, {}},
        {"new item", [](AppData& d) { d.lists[0].items.prepend(item(u"i3"_s)); }, {u"i3"_s}},
    };
    for (const Case& c : cases) {
        // Without a fresh time for each case, stamps left by the case before would look like new
        // ones.
        clock.clock().advanceMs(1000);
        const qint64 stamp = now();
        c.edit(store->mutableData());
        store->_changed();
        const AppData& data = store->data();
        // Compares two booleans, so it fails both when a listed record lacks the new stamp and
        // when an unlisted one received it.
        const auto check = [&](const QString& id, qint64 u) {
            EXPECT_EQ(u == stamp, c.stamped.contains(id)) << c.change << " " << id.toStdString();
        };
        for (const PlanTask& task : data.tasks)
            check(task.id, task.updatedAt);
        for (const TaskList& list : data.lists) {
            check(list.id, list.updatedAt);
            for (const ListItem& i : list.items)
                check(i.id, i.updatedAt);
        }
    }
}

TEST_F(AppStoreCore, TombstonesFollowWhatVanishes)
{
    seedSample();
    AppData& data = store->mutableData();

    // Into the item trash: the item keeps its key, so no tombstone and no new stamp.
    const qint64 itemStamp = data.lists[0].items[1].updatedAt;
    // i2 leaves the list and enters the trash before _changed() runs, so the step finds it in its
    // new place. A step between the two would see it as vanished.
    data.trash.prepend(TrashEntry{.listId = u"l1"_s, .item = data.lists[0].items.takeAt(1), .at = now()});
    store->_changed();
    EXPECT_TRUE(store->tombs().isEmpty());
    EXPECT_EQ(store->data().trash[0].item.updatedAt, itemStamp);

    // Out of the trash for good: now it is gone everywhere.
    clock.clock().advanceMs(5);
    store->mutableData().trash.clear();
    store->_changed();
    EXPECT_EQ(store->tombs().value(u"i2"_s), now());

    // A deleted list takes its items with it.
    clock.clock().advanceMs(5);
    // i1 is the one item still in the list, as i2 has its tombstone already. The task t1 is there
    // to show that other kinds are left alone.
    store->mutableData().lists.clear();
    store->_changed();
    EXPECT_EQ(store->tombs().value(u"l1"_s), now());
    EXPECT_EQ(store->tombs().value(u"i1"_s), now());
    EXPECT_FALSE(store->tombs().contains(u"t1"_s));

    store->waitForSaves();
    // The row is a JSON object from record id to the time of deletion in milliseconds.
    const QJsonObject saved = QJsonDocument::fromJson(storedText(tombstonesKey).toUtf8()).object();
    EXPECT_EQ(saved.value("l1"_L1).toInteger(), now());
}

// A merge, a restore or the partner can bring records of different kinds under one id. Each keeps
// its own stamp through every kind of change step, and deleting one leaves no tombstone that
// would take the others with it.
TEST_F(AppStoreCore, RecordsOfDifferentKindsSharingAnIdKeepTheirStamps)
{
    const QString shared = u"x1"_s;
    AppData& data = store->mutableData();
    data.tasks = {PlanTask{.id = shared, .title = u"任务"_s}};
    data.habits = {Habit{.id = shared, .name = u"习惯"_s}};
    data.milestones = {Milestone{.id = shared, .title = u"纪念日"_s}};
    store->_changed();
    const qint64 first = now();
    // value(0) returns a default record when a list is empty, so a lost record cannot cause a read
    // out of bounds.
    const auto stamps = [this] {
        const AppData& d = store->data();
        return std::vector<qint64>{d.tasks.value(0).updatedAt, d.habits.value(0).updatedAt,
                                   d.milestones.value(0).updatedAt};
    };
    ASSERT_EQ(stamps(), (std::vector<qint64>{first, first, first}));

    clock.clock().advanceMs(1000);
    store->mutableData().tasks.append(PlanTask{.id = u"t2"_s, .title = u"另一个"_s});
    store->_changed();
    EXPECT_EQ(stamps(), (std::vector<qint64>{first, first, first})) << "a step over the whole document";

    clock.clock().advanceMs(1000);
    // The habit and the milestone have the same id as this task, so stamping by id alone would
    // move their times as well.
    store->updateTask(shared, u"改过的任务"_s);
    EXPECT_EQ(stamps(), (std::vector<qint64>{now(), first, first})) << "an operation on the task";

    clock.clock().advanceMs(1000);
    store->deleteHabit(shared);
    EXPECT_EQ(store->data().tasks.value(0).id, shared);
    EXPECT_EQ(store->data().milestones.size(), 1);
    EXPECT_FALSE(store->tombs().contains(shared)) << "a tombstone would remove the task and the milestone";
}

TEST_F(AppStoreCore, TrashPurgeAtThirtyDaysAndThirtyEntriesLeavesNoTombstone)
{
    // 24 * 60 * 60 * 1000 milliseconds.
    const qint64 day = 86'400'000;
    AppData& data = store->mutableData();
    // One entry at the age limit, one a millisecond over it, and one whose time of 0 means that
    // its age is not known.
    data.trash = {
        TrashEntry{.listId = u"l"_s, .item = item(u"exactly30"_s), .at = now() - 30 * day},
        TrashEntry{.listId = u"l"_s, .item = item(u"older"_s), .at = now() - 30 * day - 1},
        TrashEntry{.listId = u"l"_s, .item = item(u"legacy"_s), .at = 0},
    };
    // Thirty more entries, n0 at the current time and each next one a millisecond older, which
    // makes 33 in all.
    for (int i = 0; i < 30; ++i)
        data.trash.append(TrashEntry{.listId = u"l"_s, .item = item(u"n%1"_s.arg(i)), .at = now() - i});
    store->_changed(); // stamps and baselines everything
    clock.clock().advanceMs(1);
    store->_changed(); // the entries above are now just past their limits

    QStringList kept;
    for (const TrashEntry& entry : store->data().trash)
        kept.append(entry.item.id);
    // The age limit removes "older" and "exactly30", leaving 31 of the 33. The limit of 30 entries
    // then drops "legacy", whose time of 0 puts it behind n0 to n29.
    ASSERT_EQ(kept.size(), 30);
    EXPECT_EQ(kept.front(), u"n0"_s); // newest first
    EXPECT_FALSE(kept.contains(u"older"_s));
    EXPECT_FALSE(kept.contains(u"exactly30"_s)); // one millisecond past 30 days by now
    EXPECT_FALSE(kept.contains(u"legacy"_s));    // never by age, but beyond the 30 newest
    // Clearing the trash through an edit does leave tombstones, as an earlier test shows. The
    // purge by age or number must not.
    EXPECT_TRUE(store->tombs().isEmpty());
}

TEST_F(AppStoreCore, PurgedTrashDeletesFilesNothingElseHolds)
{
    const QString folder = store->files().folderPath(itemAttachmentsFolder());
    QDir().mkpath(folder);
    const QString lonely = folder + u"/1_lonely.png"_s;
    const QString shared = folder + u"/2_shared.png"_s;
    // Opening for writing creates each file empty, which is enough for a test of whether it still
    // exists.
    for (const QString& path : {lonely, shared}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    AppData& data = store->mutableData();
    // The live item holds the shared file as well, so this reference alone must save it when the
    // trash entry goes.
    data.lists = {TaskList{.id = u"l1"_s, .items = {item(u"keeper"_s, {shared})}}};
    // 31 days is past the 30-day limit, so the next step purges the entry. The LL suffix keeps the
    // product in 64 bits: 31 * 86,400,000 is 2,678,400,000, more than a 32-bit int can hold.
    data.trash
        = {TrashEntry{.listId = u"l1"_s, .item = item(u"old"_s, {lonely, shared}), .at = now() - 31 * 86'400'000LL}};
    store->_changed();
    QCoreApplication::processEvents(); // the clean-up runs after the change
    EXPECT_FALSE(QFile::exists(lonely));
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_TRUE(store->tombs().isEmpty());
}

TEST_F(AppStoreCore, ReplaceDataStampsNothingAndRecordsNoTombstones)
{
    seedSample();
    AppData replacement = seedData();
    // 77 is far from the clock's time, so a stamp set by the store would show at once.
    replacement.tasks = {PlanTask{.id = u"t9"_s, .updatedAt = 77, .title = u"from the cloud"_s}};
    int notified = 0;
    QObject::connect(store.get(), &AppStore::changed, [&notified] { ++notified; });
    store->replaceData(replacement);
    EXPECT_EQ(notified, 1);
    // The seeded tasks, list and items are all gone from the document, yet replacing it whole does
    // not count as deleting them.
    EXPECT_TRUE(store->tombs().isEmpty());
    ASSERT_EQ(store->data().tasks.size(), 1);
    EXPECT_EQ(store->data().tasks[0].updatedAt, 77);
}

TEST_F(AppStoreCore, ListenersRunInTheOrderTheyConnected)
{
    QStringList order;
    QObject::connect(store.get(), &AppStore::changed, [&order] { order.append(u"sync"_s); });
    QObject::connect(store.get(), &AppStore::changed, [&order] { order.append(u"reminders"_s); });
    QObject::connect(store.get(), &AppStore::changed, [&order] { order.append(u"view"_s); });
    // The lambdas are connected without a context object, so Qt calls them directly and the order
    // is complete when _changed() returns.
    store->_changed();
    EXPECT_EQ(order, (QStringList{u"sync"_s, u"reminders"_s, u"view"_s}));
}

// Listeners of one kind skip the steps of the others, so each step must name every kind it
// changed, and a step that cannot tell names them all.
TEST_F(AppStoreCore, EachStepNamesTheKindsOfRecordsItChanged)
{
    seedSample();
    store->addHabit(u"跑步"_s, u"3E6B4F"_s);
    // The habit and the task are made before the listener connects, so their own notices do not
    // end up in the list it fills.
    const QString habitId = store->data().habits.first().id;
    const QString taskId = store->addTask(dateKey(today()), u"买菜"_s).id;
    QList<AppStore::Kinds> told;
    QObject::connect(store.get(), &AppStore::changed, [&told](AppStore::Kinds kinds) { told.append(kinds); });

    // The cases share one store, and their order matters: ticking needs the task and adding an
    // item needs the list l1, while the later cases clear the tasks and replace the document.
    struct Case {
        const char* step;
        std::function<void(AppStore&)> run;
        AppStore::Kinds kinds;
    } cases[] = {
        {"a task ticked", [&taskId](AppStore& s) { s.setTaskDoneOn(taskId, today(), true); }, AppStore::Kind::tasks},
        {"a list item added", [](AppStore& s) { s.addListItem(u"l1"_s, u"牛奶"_s); }, AppStore::Kind::lists},
        {"a habit checked in", [&habitId](AppStore& s) { s.setHabitRecord(habitId, today(), HabitStatus::done); },
         AppStore::Kind::habits},
        {"a milestone added", [](AppStore& s) { s.addMilestone(today().addDays(3), u"生日"_s); },
         AppStore::Kind::milestones},
        {"a journal entry written", [](AppStore& s) { s.saveJournal(today(), {}, u"晴"_s, std::nullopt); },
         AppStore::Kind::journal},
        {"the document written whole",
         [](AppStore& s) {
             s.mutableData().tasks.clear();
             s._changed();
         },
         AppStore::everyKind},
        {"a step that names no record", [](AppStore& s) { s._changed(); }, AppStore::everyKind},
        {"the document replaced", [](AppStore& s) { s.replaceData(AppData{}); }, AppStore::everyKind},
    };
    for (const Case& c : cases) {
        told.clear();
        c.run(*store);
        // Comparing with a list of one element also proves that each step notifies exactly once,
        // not once for each record or kind.
        EXPECT_EQ(told, QList<AppStore::Kinds>{c.kinds}) << c.step;
    }
}

TEST_F(AppStoreCore, TheLastOfRapidChangesIsStored)
{
    for (int i = 0; i < 50; ++i) {
        // The whole task list is replaced each time, so the stored title tells which of the 50
        // steps was saved last.
        store->mutableData().tasks = {PlanTask{.id = u"t"_s, .title = QString::number(i)}};
        store->_changed();
    }
    // No wait comes before this, so a save still pending from the last step must get through.
    // Counting from 0, the fiftieth title is "49".
    reopen();
    ASSERT_EQ(store->data().tasks.size(), 1);
    EXPECT_EQ(store->data().tasks[0].title, u"49"_s);
    EXPECT_EQ(store->documentState(), AppStore::DocumentState::readable);
}

TEST_F(AppStoreCore, LoadStartsEmptyWithoutAStoredDocument)
{
    for (const QString& stored : {QString(), u""_s}) {
        // In the pass with the null string nothing is written, which leaves the document key
        // absent.
        if (!stored.isNull())
            prefs->setText(documentKey, stored);
        reopen();
        EXPECT_TRUE(store->data().tasks.isEmpty());
        EXPECT_EQ(store->documentState(), AppStore::DocumentState::readable);
        EXPECT_TRUE(storedText(backupKey).isEmpty());
    }
}

TEST_F(AppStoreCore, AnUnreadableDocumentIsKeptAndNeverLost)
{
    // The three fail at different depths: text that is no JSON, an object whose "tasks" is not an
    // array, and valid JSON whose top level is not an object.
    const QString unreadable[] = {
        u"{not json"_s,
        uR"({"lists":[],"tasks":{"t1":{}},"habits":[],"journal":{}})"_s, // one mistyped collection
        u"[1,2,3]"_s,
    };
    for (const QString& text : unreadable) {
        // An empty backup counts as free. Without this the second round would find the first text
        // there, and its own would go under a key with the time added.
        prefs->setText(backupKey, QString());
        prefs->setText(documentKey, text);
        reopen();
        EXPECT_EQ(store->documentState(), AppStore::DocumentState::unreadableKept) << text.toStdString();
        EXPECT_EQ(storedText(backupKey), text);
    }

    // A second unreadable text does not overwrite the first backup.
    const QString second = u"{\"tasks\": 5}"_s;
    prefs->setText(documentKey, second);
    // The time of loading becomes part of the second backup's key, so the expected key below is
    // built from now() after this move.
    clock.clock().advanceMs(1);
    reopen();
    EXPECT_EQ(storedText(backupKey), unreadable[2]);
    EXPECT_EQ(storedText(backupKey + u':' + QString::number(now())), second);

    // Working on afterwards saves the new document; the kept text stays.
    store->mutableData().tasks = {PlanTask{.id = u"t"_s, .title = u"new"_s}};
    store->_changed();
    reopen();
    EXPECT_EQ(store->data().tasks.size(), 1);
    EXPECT_EQ(storedText(backupKey), unreadable[2]);
}

TEST_F(AppStoreCore, AnUnreadableDocumentThatCannotBeBackedUpIsNeverOverwritten)
{
    const QString unreadable = u"{\"habits\": \"oops\"}"_s;
    prefs->setText(documentKey, unreadable);
    // The store was given a raw pointer to the preferences when it loaded, so it has to go first.
    store.reset();
    prefs.reset();

    const QString path = root.filePath(u"prefs.sqlite"_s);
    {
        // The short timeout lets the refused backup fail after 50 ms. The block's order matters
        // too: the store is declared after these preferences and so is destroyed before them.
        PrefsStore busyPrefs(path, PrefsOptions{.busyTimeoutMs = 50});
        // A write lock in SQLite still lets the store read the document and find it unreadable,
        // while keeping it from writing the copy.
        test::SqliteWriteLock otherWriter(path); // the backup write cannot get through
        ASSERT_TRUE(otherWriter.held());
        AppStore locked(AttachmentFiles(root.filePath(u"docs"_s)));
        locked.load(&busyPrefs);
        EXPECT_EQ(locked.documentState(), AppStore::DocumentState::unreadableLocked);
        EXPECT_EQ(locked.saveState(), AppStore::SaveState::readOnly) << "nothing looks saved";

        // The database is free again before the edit, so the failed save below comes from the
        // store's read-only state and not from the lock.
        otherWriter.release();
        locked.mutableData().tasks = {PlanTask{.id = u"t"_s, .title = u"new"_s}};
        locked._changed();
        EXPECT_FALSE(locked.waitForSaves());
    }
    // The next load can write the backup, which turns the state from locked to kept. The document
    // key still holds the old text, because loading by itself does not replace it.
    reopen();
    EXPECT_EQ(storedText(documentKey), unreadable);
    EXPECT_EQ(store->documentState(), AppStore::DocumentState::unreadableKept);
}

TEST_F(AppStoreCore, TombstonesLoadSkippingBadEntriesAndPruneAtThirtyDays)
{
    const qint64 limit = AppStore::tombstoneLifetimeMs;
    // An age equal to the limit is kept, and one millisecond more is not. The last two entries are
    // no numbers and must be skipped without costing the others.
    QJsonObject stored{{"fresh"_L1, now() - 5},         {"exactly30"_L1, now() - limit},
                       {"older"_L1, now() - limit - 1}, {"fraction"_L1, double(now()) + 0.7},
                       {"bad"_L1, u"soon"_s},           {"worse"_L1, QJsonObject{}}};
    prefs->setText(tombstonesKey, QString::fromUtf8(QJsonDocument(stored).toJson()));
    reopen();
    const TombstoneMap& tombs = store->tombs();
    EXPECT_EQ(tombs.value(u"fresh"_s), now() - 5);
    EXPECT_TRUE(tombs.contains(u"exactly30"_s));
    EXPECT_FALSE(tombs.contains(u"older"_s));
    // The fraction is cut off. Rounding to the nearest number would give now() + 1.
    EXPECT_EQ(tombs.value(u"fraction"_s), now());
    EXPECT_FALSE(tombs.contains(u"bad"_s));
    // What remains is "fresh", "exactly30" and "fraction".
    EXPECT_EQ(tombs.size(), 3);
}

TEST_F(AppStoreCore, ANumberBeyondEveryRangeCostsNoTombstoneAndNoDocument)
{
    // The text is written by hand because a double ends near 1.8e308 and cannot carry 1e400. The
    // number -1e19 in the document does fit a double but lies below the smallest qint64, about
    // -9.22e18.
    prefs->setText(tombstonesKey, u"{\"t1\":%1,\"t2\":1e400,\"t3\":-1e400}"_s.arg(now() - 5));
    prefs->setText(documentKey,
                   uR"({"tasks":[{"id":"t","sort":-1e19,"extra":1e400}],"lists":[],"habits":[],"journal":{}})"_s);
    reopen();
    EXPECT_EQ(store->documentState(), AppStore::DocumentState::readable);
    ASSERT_EQ(store->data().tasks.size(), 1);
    // A number out of range is moved to the nearest qint64, so the record stays readable instead
    // of failing the document.
    EXPECT_EQ(store->data().tasks[0].sort, std::numeric_limits<qint64>::min());
    EXPECT_EQ(store->tombs().value(u"t1"_s), now() - 5);
    EXPECT_EQ(store->tombs().value(u"t2"_s), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(store->tombs().contains(u"t3"_s)); // pruned as older than 30 days
}

TEST_F(AppStoreCore, AJournalEntryWithoutADayToGoUnderIsKeptForTheUser)
{
    struct Case {
        QString journal;
        QStringList keys;
        bool backedUp;
    };
    // In the first case the key "notes" is no day, but the entry's own date supplies one, so
    // nothing is lost and no backup is needed. In the second there is neither, so the entry is
    // left out and the whole text is backed up.
    const Case cases[] = {
        {uR"({"notes":{"date":"2024-03-05","text":"a"}})"_s, {u"2024-03-05"_s}, false},
        {uR"({"notes":{"text":"no day"},"2024-03-06":{"text":"b"}})"_s, {u"2024-03-06"_s}, true},
    };
    for (const Case& c : cases) {
        prefs->setText(backupKey, QString());
        const QString text = uR"({"lists":[],"tasks":[],"habits":[],"journal":)"_s + c.journal + u'}';
        // Built once and used twice, because the backup must equal the stored text character for
        // character.
        prefs->setText(documentKey, text);
        reopen();
        EXPECT_EQ(store->documentState(), AppStore::DocumentState::readable) << c.journal.toStdString();
        EXPECT_EQ(store->data().journal.keys(), c.keys) << c.journal.toStdString();
        EXPECT_EQ(storedText(backupKey), c.backedUp ? text : QString()) << c.journal.toStdString();
    }
}

TEST_F(AppStoreCore, RecordsOfAnotherKindInAReadableDocumentAreKeptForTheUser)
{
    struct Case {
        QString text;
        qsizetype tasks; // read as records
        bool backedUp;
    };
    // In the first case "t1" is a bare string, so just t2 is read and the text is backed up for
    // what was left out. The third hides the wrong value inside a list's items. In the last, null
    // for "coedits" counts as absent, so no backup is made.
    const Case cases[] = {
        {uR"({"tasks":["t1",{"id":"t2"}]})"_s, 1, true},
        {uR"({"journal":[1,2]})"_s, 0, true},
        {uR"({"lists":[{"id":"l","items":[3,{"id":"i"}]}]})"_s, 0, true},
        {uR"({"trash":[null]})"_s, 0, true},
        {uR"({"coedits":{"l":{"a":5}}})"_s, 0, true},
        {uR"({"coedits":7})"_s, 0, true},
        {uR"({"tasks":[{"id":"t"}],"journal":{},"coedits":null})"_s, 1, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.text.toStdString();
        // The backup of the case before would otherwise still hold the key and fail the comparison
        // below.
        prefs->setText(backupKey, QString());
        prefs->setText(documentKey, c.text);
        reopen();
        EXPECT_EQ(store->documentState(), AppStore::DocumentState::readable) << label;
        EXPECT_EQ(store->data().tasks.size(), c.tasks) << label;
        EXPECT_EQ(storedText(backupKey), c.backedUp ? c.text : QString()) << label;
        // The next save writes what was read; the text stays under its backup key.
        store->addTask(u""_s, u"new"_s);
        // The save must have gone through before the reopen, so that the second load reads a
        // document written by the store and is shown to leave the backup alone.
        ASSERT_TRUE(store->waitForSaves()) << label;
        reopen();
        EXPECT_EQ(storedText(backupKey), c.backedUp ? c.text : QString()) << label;
    }
}

TEST_F(AppStoreCore, InboxMigratesIntoUnfiled)
{
    AppData both = seedData();
    both.lists = {TaskList{.id = u"unfiled"_s, .name = u"未分类"_s, .items = {item(u"u1"_s)}},
                  TaskList{.id = u"inbox"_s, .name = u"收件箱"_s, .items = {item(u"b1"_s), item(u"b2"_s)}}};
    // The migration is part of replaceData(), so the list "inbox" is gone as soon as it returns.
    store->replaceData(both);
    ASSERT_EQ(store->data().lists.size(), 1);
    QStringList ids;
    for (const ListItem& i : store->data().lists[0].items)
        ids.append(i.id);
    // The inbox items go in front in their own order, followed by what the unfiled list held
    // before.
    EXPECT_EQ(ids, (QStringList{u"b1"_s, u"b2"_s, u"u1"_s}));
    EXPECT_TRUE(store->tombs().isEmpty());

    AppData inboxOnly = seedData();
    // Here there is no list to merge into, and the inbox has neither name nor colour, so the
    // values checked below must come from the store.
    inboxOnly.lists = {TaskList{.id = u"l0"_s}, TaskList{.id = u"inbox"_s, .items = {item(u"b1"_s)}}};
    store->replaceData(inboxOnly);
    ASSERT_EQ(store->data().lists.size(), 2);
    // The unfiled list stands first, although the inbox came second and l0 was ahead of it.
    const TaskList& unfiled = store->data().lists[0];
    EXPECT_EQ(unfiled.id, u"unfiled"_s);
    EXPECT_EQ(unfiled.name, u"未分类"_s);
    EXPECT_EQ(unfiled.color, u"8A8A8A"_s);
    EXPECT_EQ(unfiled.items.size(), 1);
}

TEST(ManualOrder, FrontSortAndCompare)
{
    struct Case {
        QList<qint64> sorts;
        qint64 front;
        QList<qint64> after;
    };
    // The front number is the smallest one other than 0, less 1: for 30, 0, 10 it is 9. With 1, 0,
    // 5 that would give 0, the value of items without a place, so the items are renumbered 20, 40,
    // 60 by their position in the list and the front becomes 10. A smallest qint64 forces the
    // same, as subtracting 1 would overflow.
    const Case cases[] = {
        {{0, 0}, 0, {0, 0}},
        {{30, 0, 10}, 9, {30, 0, 10}},
        {{2}, 1, {2}},
        {{1, 0, 5}, 10, {20, 40, 60}},
        {{-3, 4}, -4, {-3, 4}},
        // nothing lies before the smallest integer (a stored -1e19 reads as it)
        {{5, std::numeric_limits<qint64>::min()}, 10, {20, 40}},
        {{std::numeric_limits<qint64>::min() + 1},
         std::numeric_limits<qint64>::min(),
         {std::numeric_limits<qint64>::min() + 1}},
    };
    for (const Case& c : cases) {
        QList<ListItem> items;
        for (qint64 sort : c.sorts)
            items.append(ListItem{.sort = sort});
        // The pointers are taken once the list is complete, since an append may move its elements.
        // _frontSort() writes new numbers through them, which is why the items are read again
        // afterwards.
        QList<ListItem*> pointers;
        for (ListItem& i : items)
            pointers.append(&i);
        EXPECT_EQ(AppStore::_frontSort(pointers), c.front);
        QList<qint64> after;
        for (const ListItem& i : items)
            after.append(i.sort);
        EXPECT_EQ(after, c.after);
    }
    EXPECT_LT(AppStore::compareManualSort(10, 20), 0);
    // 0 sorts behind any placed item, whichever side it is on, though it is the smaller number.
    EXPECT_LT(AppStore::compareManualSort(30, 0), 0);
    EXPECT_GT(AppStore::compareManualSort(0, 30), 0);
    EXPECT_EQ(AppStore::compareManualSort(0, 0), 0);
    EXPECT_EQ(AppStore::compareManualSort(10, 10), 0);
}

// A document key holding a value of another kind is unreadable, not absent: it is backed up as
// it is, and only then does the store save over it.
TEST_F(AppStoreCore, ADocumentOfAnotherKindIsKeptNotReplaced)
{
    struct Case {
        const char* name;
        PrefsValue stored;
    };
    const Case cases[] = {
        {"text list", QStringList{u"{\"tasks\":[]}"_s}},
        {"flag", true},
        {"number", 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the key for this case, as a backup already there would not be overwritten.
        prefs->remove(backupKey);
        prefs->set(documentKey, c.stored);
        reopen();
        EXPECT_EQ(store->documentState(), AppStore::DocumentState::unreadableKept);
        // A wrong type here shows that the list, flag or number was copied as it was and not
        // turned into text.
        EXPECT_TRUE(prefs->text(backupKey).isWrongType());
        // Once the backup exists the store may write again, so the new document takes over the key
        // that held the odd value.
        store->addTask(u""_s, u"new"_s);
        reopen();
        EXPECT_EQ(store->data().tasks.size(), 1);
        EXPECT_TRUE(prefs->text(backupKey).isWrongType()) << "the kept value stays";
    }
}

TEST_F(AppStoreCore, ADocumentStoredAsABlobIsKeptByteForByte)
{
    // The store goes before the preferences it points to, and both are closed before the test
    // writes to the database by itself.
    store.reset();
    prefs.reset();
    const QString path = root.filePath(u"prefs.sqlite"_s);
    // Opens a connection of its own for each call, so it sees what is really in the file. A
    // statement that returns no row, such as the INSERT, gives an empty result.
    const auto query = [&path](const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        QByteArray result;
        if (sqlite3_step(statement) == SQLITE_ROW)
            result = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                sqlite3_column_bytes(statement, 0));
        // The pointer to the column is valid only until the statement is finalized. The bytes were
        // copied into the QByteArray before that.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    };
    {
        // Opening and closing the preferences once creates the table that the INSERT needs.
        PrefsStore create(path);
    }
    // The type column says text while the value is a blob of four bytes: an opening brace, a zero
    // byte, 0xff, which UTF-8 never contains, and a closing brace.
    query("INSERT INTO prefs (key, type, value) VALUES ('lumaren-m3:app-v2', 'text', x'7b00ff7d')");
    reopen();
    EXPECT_EQ(store->documentState(), AppStore::DocumentState::unreadableKept);
    store->addTask(u""_s, u"new"_s);
    store->waitForSaves();
    // The length of 4 is given because the literal has a zero byte in it, at which a plain C
    // string would end.
    EXPECT_EQ(query("SELECT value FROM prefs WHERE key = 'lumaren-m3:app-v2:corrupt-backup'"),
              QByteArray("{\0\xff}", 4));
}

// A document stored by an earlier version (UTF-8 text in its row) is read back whole, and every
// save stores exactly the bytes the document and tombstones encode to, texts beyond ASCII and a
// lone surrogate included.
TEST_F(AppStoreCore, TheStoredRowsHoldTheEncodedBytesOfDocumentAndTombstones)
{
    store.reset();
    prefs.reset();
    const QString path = root.filePath(u"prefs.sqlite"_s);
    const auto rawValue = [&path](const char* key) {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_stmt* statement = nullptr;
        // The two type conditions make a row stored as a blob or under another type return
        // nothing, so the comparison fails even if its bytes are right.
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'text' AND type = 'text'",
                           -1, &statement, nullptr);
        // SQLITE_STATIC makes no copy of the key, which is fine as the caller's literal outlives
        // the statement.
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        QByteArray value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    };
    {
        PrefsStore create(path);
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "INSERT INTO prefs (key, type, value) VALUES ('lumaren-m3:app-v2', 'text', "
                         "'{\"tasks\":[{\"id\":\"t1\",\"title\":\"买菜 🥕\"},{\"id\":\"t2\",\"title\":\"b\"}]}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    reopen();
    ASSERT_EQ(store->documentState(), AppStore::DocumentState::readable);
    ASSERT_EQ(store->data().tasks.size(), 2);
    EXPECT_EQ(store->data().tasks[0].title, u"买菜 🥕"_s);

    // Quotes and a tab need escaping in JSON, and 0xd800 is half of a surrogate pair, which has no
    // valid UTF-8 form of its own.
    store->mutableData().tasks[0].title = u"\"引号\" \t"_s + QChar(0xd800) + u"日记"_s;
    // Deleting t2 gives the tombstone row something to hold, which the comparison below depends
    // on.
    store->mutableData().tasks.removeLast();
    store->_changed();
    ASSERT_TRUE(store->waitForSaves());
    ASSERT_FALSE(store->tombs().isEmpty());
    EXPECT_EQ(rawValue("lumaren-m3:app-v2"), store->data().encode());
    EXPECT_EQ(rawValue("lumaren-m3:tombstones"), encodeTombstones(store->tombs()));
    // A copy, because reopen() replaces the store that owns the data.
    const AppData saved = store->data();
    reopen();
    EXPECT_EQ(store->data().encode(), saved.encode());
}

TEST_F(AppStoreCore, AResetRecordsTombstonesForWhatItRemoves)
{
    seedSample();
    const qint64 seeded = store->data().tasks[0].updatedAt;
    clock.clock().advanceMs(1000);
    AppData reset = seedData();
    reset.tasks = {store->data().tasks[0]};                   // kept as it is
    reset.lists = {TaskList{.id = u"l1"_s, .name = u"新"_s}}; // kept, changed, without its items
    // Unlike replaceData(), this treats the differences as changes made here: what is missing gets
    // a tombstone, and what differs gets a new stamp.
    store->replaceDataWithTombstones(reset);

    const TombstoneMap& tombs = store->tombs();
    // l1 is not in the set because the list itself survives. Its two items do not, although nobody
    // deleted them one by one.
    EXPECT_EQ(QSet<QString>(tombs.keyBegin(), tombs.keyEnd()), (QSet<QString>{u"t2"_s, u"i1"_s, u"i2"_s}));
    EXPECT_EQ(tombs.value(u"t2"_s), now());
    EXPECT_EQ(store->data().tasks[0].updatedAt, seeded);
    EXPECT_EQ(store->data().lists[0].updatedAt, now());

    reopen();
    EXPECT_EQ(store->tombs().size(), 3) << "saved with the document";
}

// The tombstone map is written only by a change step that changed it.
TEST_F(AppStoreCore, TombstonesAreSavedOnlyWhenTheyChange)
{
    seedSample();
    store->deleteTask(u"t1"_s);
    store->waitForSaves();
    ASSERT_FALSE(storedText(tombstonesKey).isEmpty());

    prefs->remove(tombstonesKey); // gone behind the store's back
    struct Case {
        const char* operation;
        std::function<void(AppStore&)> run;
        bool writesTombstones;
    };
    // With the row removed, a write of the map shows by the row coming back. The deletion has to
    // come last, as the row would then be there for the cases after it.
    const Case cases[] = {
        {"rename a task", [](AppStore& s) { s.updateTask(u"t2"_s, u"note"_s); }, false},
        {"tick an item", [](AppStore& s) { s.setListItemDone(u"l1"_s, u"i1"_s, true); }, false},
        {"delete a task", [](AppStore& s) { s.deleteTask(u"t2"_s); }, true},
    };
    for (const Case& c : cases) {
        c.run(*store);
        store->waitForSaves();
        EXPECT_EQ(prefs->contains(tombstonesKey), c.writesTombstones) << c.operation;
    }
    const QJsonObject saved = QJsonDocument::fromJson(storedText(tombstonesKey).toUtf8()).object();
    // t1 is back too, since the store writes the whole map from memory and does not add to the
    // row.
    EXPECT_EQ(saved.keys(), (QStringList{u"t1"_s, u"t2"_s}));
}

TEST_F(AppStoreCore, ASaveRefusedByALockedDatabaseIsRetriedAndConfirmed)
{
    // The store points to the old preferences, so it must be gone before they are replaced on the
    // next line.
    store.reset();
    prefs = std::make_unique<PrefsStore>(root.filePath(u"prefs.sqlite"_s), PrefsOptions{.busyTimeoutMs = 20});
    store = std::make_unique<AppStore>(AttachmentFiles(root.filePath(u"docs"_s)));
    // A delay of 0 ms lets the retry follow at once, so the test need not wait for it.
    store->setSaveRetryDelays({.ms = {0}});
    store->load(prefs.get());
    QList<quint64> confirmed;
    QObject::connect(store.get(), &AppStore::saved, [&confirmed](quint64 step) { confirmed.append(step); });

    // Held by pointer so that the lock can be dropped in the middle of the test.
    auto otherWriter = std::make_unique<test::SqliteWriteLock>(root.filePath(u"prefs.sqlite"_s));
    ASSERT_TRUE(otherWriter->held());
    store->addTask(u""_s, u"kept"_s);
    // Read straight after the change, so it is the number that the confirmation must carry.
    const quint64 step = store->changeSteps();
    EXPECT_EQ(store->saveState(), AppStore::SaveState::saving);
    ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::failing; }));
    EXPECT_EQ(store->saveErrorText(), u"无法保存数据，正在重试"_s);
    EXPECT_TRUE(confirmed.isEmpty()) << "nothing counts as saved before it is durable";

    otherWriter.reset();
    ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::durable; }));
    // One confirmation for the one change: the refused attempts report nothing.
    EXPECT_EQ(confirmed, QList<quint64>{step});
    EXPECT_TRUE(store->saveErrorText().isEmpty());
    reopen();
    ASSERT_EQ(store->data().tasks.size(), 1);
    EXPECT_EQ(store->data().tasks[0].title, u"kept"_s);
}

TEST_F(AppStoreCore, TheFinalFlushReportsADocumentItCouldNotSave)
{
    store.reset();
    prefs = std::make_unique<PrefsStore>(root.filePath(u"prefs.sqlite"_s), PrefsOptions{.busyTimeoutMs = 10});
    store = std::make_unique<AppStore>(AttachmentFiles(root.filePath(u"docs"_s)));
    store->setSaveRetryDelays({.ms = {0}, .finalFlushMs = 100});
    store->load(prefs.get());
    {
        test::SqliteWriteLock otherWriter(root.filePath(u"prefs.sqlite"_s));
        store->addTask(u""_s, u"late"_s);
        // The lock lasts until the end of the block, so this has to give up and say so, not wait
        // for the lock to go.
        EXPECT_FALSE(store->waitForSaves());
        EXPECT_EQ(store->saveState(), AppStore::SaveState::failing);
    }
    // The failed change is still pending, so a second flush with the database free saves it
    // without a new edit.
    EXPECT_TRUE(store->waitForSaves());
    EXPECT_EQ(store->saveState(), AppStore::SaveState::durable);
}

// Look-ups by id stay right whatever happened to the list since the last one.
TEST(PositionHints, FindTheRecordAfterAnyChangeOfTheList)
{
    // Ids are the prefix and the position, so "t0" to "t299" tell where each record stood before
    // the change.
    const auto tasks = [](int count, const QString& prefix) {
        QList<PlanTask> list;
        for (int i = 0; i < count; ++i)
            list.append(PlanTask{.id = prefix + QString::number(i)});
        return list;
    };
    struct Case {
        const char* change;
        std::function<void(QList<PlanTask>&)> apply;
        bool keepsFirst; // "t0" is still there
    };
    // Each case makes remembered places wrong in its own way. Prepending 100 records moves t0 from
    // 0 to 100; the last case leaves 150 records, t150 to t299, so the place 150 remembered for
    // t150 is past the end.
    const Case cases[] = {
        {"nothing", [](QList<PlanTask>&) {}, true},
        {"one prepended", [](QList<PlanTask>& l) { l.prepend(PlanTask{.id = u"new"_s}); }, true},
        {"many prepended", [&](QList<PlanTask>& l) { l = tasks(100, u"n"_s) + l; }, true},
        {"first removed", [](QList<PlanTask>& l) { l.removeFirst(); }, false},
        {"reversed", [](QList<PlanTask>& l) { std::reverse(l.begin(), l.end()); }, true},
        {"replaced whole", [&](QList<PlanTask>& l) { l = tasks(300, u"t"_s).mid(150); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QList<PlanTask> list = tasks(300, u"t"_s);
        PositionHints<PlanTask> hints;
        // Looks up each id once, which fills the table with the places as they are before the
        // change.
        for (qsizetype at = 0; at < list.size(); ++at)
            ASSERT_EQ(hints.find(list, list[at].id), &list[at]);
        // Another table knows only the places a scan picked, out of order.
        PositionHints<PlanTask> picked;
        QList<const PlanTask*> scanned;
        // Goes from 299 down to 2 in steps of 3, so the table learns 100 of the 300 places and t0
        // is not among them.
        for (qsizetype at = list.size() - 1; at >= 0; at -= 3)
            scanned.append(&list[at]);
        // Must come before the change, as the pointers in scanned lead into the list and may no
        // longer be valid after it.
        picked.remember(list, scanned);
        c.apply(list);
        // Many ids at once: those seen before where they were, those never seen in one pass.
        QSet<QString> asked{u"absent"_s};
        QList<qsizetype> expected;
        for (qsizetype at = 0; at < list.size(); at += 7) {
            asked.insert(list[at].id);
            expected.append(at);
        }
        PositionHints<PlanTask> unseen;
        // The three tables know every old place, none and a third of them, and must give the same
        // answer.
        for (PositionHints<PlanTask>* table : {&hints, &unseen, &picked}) {
            QList<qsizetype> places = table->locateAll(list, asked);
            // The places are compared as a set, so locateAll() is free to return them in any
            // order.
            std::ranges::sort(places);
            EXPECT_EQ(places, expected);
        }
        // Repeats the search one id at a time with the tables that learned the old places, this
        // time for every record of the changed list.
        for (qsizetype at = 0; at < list.size(); ++at) {
            EXPECT_EQ(hints.locate(list, list[at].id), at) << list[at].id.toStdString();
            EXPECT_EQ(picked.locate(list, list[at].id), at) << list[at].id.toStdString();
        }
        EXPECT_EQ(hints.find(list, u"t0"_s) != nullptr, c.keepsFirst);
        EXPECT_EQ(hints.find(list, u"absent"_s), nullptr);
    }
}
