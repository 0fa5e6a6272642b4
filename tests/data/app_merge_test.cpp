/*
 * Merges pairs of small documents with their tombstones and checks which copies survive, with what
 * content and in what order. Many tests are tables: a row gives stamps, the loop builds a local
 * and a remote document from them, merges the two and reads the outcome back. mergeDocuments takes
 * local data, local tombstones, remote tombstones and remote data in that order, and the local
 * side matters because it wins ties. The tests on done dates and habit days call the record merges
 * directly; the others go through whole documents. The fixture sets the clock before a test body
 * runs, since the ages of trash entries and tombstones are measured against it.
 */
#include "data/app_merge.h"

#include "data/entity_baseline.h"
#include "support/scoped_clock.h"
#include "util/dates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 dayMs = 86'400'000;

class DocumentMerge : public ::testing::Test {
protected:
    DocumentMerge() : clock(shanghaiTime(2024, 3, 5, 12)) {}

    // A stamp relative to a moment one day ago, so that no tombstone is old enough to be pruned.
    [[nodiscard]] qint64 at(qint64 offset) { return clock.clock().nowMs() - dayMs + offset; }

    // A member, so the set time holds for the whole test body and ends with the fixture.
    ScopedClock clock;
};

// One entity of some kind, put into a document with a stamp and a marker text, and read back.
struct EntityKind {
    const char* name;
    // The key a tombstone for this entity is filed under. For a journal entry that is
    // journalEntityKey of the date, not the bare date the journal itself uses.
    QString key;
    std::function<void(AppData&, qint64 stamp, const QString& marker)> put;
    // Gives nullopt when the merged document no longer holds the entity, which a row expects as
    // "gone".
    std::function<std::optional<QString>(const AppData&)> marker;
};

const QString listId = u"l1"_s;

// A list that both copies hold, unchanged since long ago, so its items are judged on their own.
TaskList& sharedList(AppData& data)
{
    // Creates the list on the first call and finds it again on later ones, so callers may call
    // this repeatedly. The reference points into data.lists and must not be kept across a change
    // to that list.
    if (data.lists.isEmpty())
        data.lists.append(TaskList{.id = listId, .updatedAt = 1, .name = u"清单"_s});
    return data.lists[0];
}

// Takes the text field as a member pointer, because title and name differ between the record
// types. Looking at the first record is enough: a test row puts at most one entity into each copy,
// and both copies have the same id.
template <typename Record, typename Field>
std::optional<QString> firstMarker(const QList<Record>& records, Field field)
{
    return records.isEmpty() ? std::nullopt : std::optional<QString>(records[0].*field);
}

const QList<EntityKind>& entityKinds()
{
    // Built once and shared by the rows; the functions capture nothing, so no state passes from
    // one row to the next.
    static const QList<EntityKind> kinds = {
        {"task", u"t1"_s,
         [](AppData& d, qint64 u, const QString& m) {
             d.tasks.append(PlanTask{.id = u"t1"_s, .updatedAt = u, .title = m});
         },
         [](const AppData& d) { return firstMarker(d.tasks, &PlanTask::title); }},
        {"habit", u"h1"_s,
         [](AppData& d, qint64 u, const QString& m) {
             d.habits.append(Habit{.updatedAt = u, .id = u"h1"_s, .name = m});
         },
         [](const AppData& d) { return firstMarker(d.habits, &Habit::name); }},
        {"milestone", u"m1"_s,
         [](AppData& d, qint64 u, const QString& m) {
             d.milestones.append(Milestone{.id = u"m1"_s, .updatedAt = u, .title = m});
         },
         [](const AppData& d) { return firstMarker(d.milestones, &Milestone::title); }},
        {"list", listId,
         [](AppData& d, qint64 u, const QString& m) {
             d.lists.append(TaskList{.id = listId, .updatedAt = u, .name = m});
         },
         [](const AppData& d) { return firstMarker(d.lists, &TaskList::name); }},
        {"list item", u"i1"_s,
         [](AppData& d, qint64 u, const QString& m) {
             // Only a document that gets an item gets the list, so a row without a local copy also
             // merges a list that one side lacks.
             sharedList(d).items.append(ListItem{.updatedAt = u, .id = u"i1"_s, .title = m});
         },
         [](const AppData& d) {
             // When a tombstone removes the item the list itself stays, so the empty item list is
             // what reads as gone.
             return d.lists.isEmpty() ? std::nullopt : firstMarker(d.lists[0].items, &ListItem::title);
         }},
        {"journal entry", journalEntityKey(u"2024-03-04"_s),
         [](AppData& d, qint64 u, const QString& m) {
             d.journal.insert(u"2024-03-04"_s, JournalEntry{.date = u"2024-03-04"_s, .updatedAt = u, .text = m});
         },
         [](const AppData& d) {
             // find gives a pointer that is null for a missing key; the text is copied out before
             // the document goes away.
             const JournalEntry* entry = d.journal.find(u"2024-03-04"_s);
             return entry ? std::optional<QString>(entry->text) : std::nullopt;
         }},
    };
    return kinds;
}

} // namespace

// Last writer wins, ties to the local copy, a tombstone as late as a stamp removes that copy, and
// every copy is judged on its own stamp, for every kind of entity alike.
TEST_F(DocumentMerge, EachKindOfEntityByStampsAndTombstone)
{
    enum class Side { local, remote };
    struct Case {
        qint64 local;  // stamp of the local copy; 0 = no local copy
        qint64 remote; // stamp of the remote copy; 0 = no remote copy
        qint64 tomb;   // 0 = no tombstone
        Side tombSide;
        std::optional<QString> expected; // "L", "R" or gone
    };
    const std::optional<QString> local = u"L"_s;
    const std::optional<QString> remote = u"R"_s;
    const std::optional<QString> gone;
    // A copy lives only if its stamp is greater than the tombstone, and the newest living copy
    // wins. With 150, 100 and 120 the remote copy dies and the local one stays; with 100, 110 and
    // 120 both die, although the remote one is newer. The row 150, 100, 120 appears with the
    // tombstone on either side, because its side must not matter.
    const Case cases[] = {
        {100, 0, 0, Side::local, local},      {0, 100, 0, Side::local, remote},     {100, 150, 0, Side::local, remote},
        {150, 100, 0, Side::local, local},    {100, 100, 0, Side::local, local}, // a tie goes to the local copy
        {100, 0, 100, Side::remote, gone}, // a tombstone as late as the stamp removes it
        {101, 0, 100, Side::remote, local},   {0, 100, 100, Side::local, gone},     {0, 101, 100, Side::local, remote},
        {150, 100, 120, Side::remote, local}, // the remote copy is gone, the newer local one stays
        {150, 100, 120, Side::local, local},  {100, 150, 120, Side::local, remote}, {100, 110, 120, Side::remote, gone},
        {120, 120, 120, Side::local, gone},
    };
    for (const EntityKind& kind : entityKinds()) {
        for (const Case& c : cases) {
            AppData localDoc = seedData();
            AppData remoteDoc = seedData();
            TombstoneMap localTombs;
            TombstoneMap remoteTombs;
            // Zero is tested on the raw offset, before at() is applied: at(0) would be an ordinary
            // stamp and could no longer mean "no copy".
            if (c.local)
                kind.put(localDoc, at(c.local), u"L"_s);
            if (c.remote)
                kind.put(remoteDoc, at(c.remote), u"R"_s);
            if (c.tomb)
                (c.tombSide == Side::local ? localTombs : remoteTombs).insert(kind.key, at(c.tomb));
            const auto [merged, tombs] = mergeDocuments(localDoc, localTombs, remoteTombs, remoteDoc);
            EXPECT_EQ(kind.marker(merged), c.expected)
                << kind.name << " local " << c.local << " remote " << c.remote << " tomb " << c.tomb;
            // The tombstone stays in the merged map even when a newer copy outlives it. Without
            // one in the row, the default 0 shows that the merge made none up.
            EXPECT_EQ(tombs.value(kind.key, 0), c.tomb ? at(c.tomb) : 0);
        }
    }
}

// A list item against stamps, tombstone and the time it went to the item trash (trashed from a
// copy stamped 50, in the remote trash).
TEST_F(DocumentMerge, ListItemsByStampsTombstoneAndTrashTime)
{
    enum class Outcome { localLive, remoteLive, trashed, gone };
    struct Case {
        qint64 local;
        qint64 remote;
        qint64 tomb;
        qint64 trashedAt; // 0 = not in any trash
        Outcome expected;
    };
    // Two different comparisons meet here. The trash time is held against the newest live stamp:
    // 110 against 120 is trashed, 150 against 120 stays live. The tombstone is held against the
    // stamp of the trashed copy, which is 50, and not against the trash time: a tombstone at 40
    // leaves the entry, one at 50 removes it although the item was trashed at 200.
    const Case cases[] = {
        {100, 100, 0, 0, Outcome::localLive},  {100, 0, 0, 200, Outcome::trashed},
        {200, 0, 0, 200, Outcome::trashed},   // trashed at its last change: stays trashed
        {201, 0, 0, 200, Outcome::localLive}, // changed after: stays live, trash entry dropped
        {0, 201, 0, 200, Outcome::remoteLive}, {100, 150, 0, 120, Outcome::remoteLive},
        {100, 110, 0, 120, Outcome::trashed},  {100, 0, 100, 0, Outcome::gone},
        {0, 0, 40, 200, Outcome::trashed}, // the trashed copy is newer than the tombstone
        {0, 0, 50, 200, Outcome::gone},        {300, 0, 250, 200, Outcome::localLive},
    };
    for (const Case& c : cases) {
        AppData localDoc = seedData();
        AppData remoteDoc = seedData();
        // Both sides get the list up front, so rows without any live copy differ from the others
        // in the item alone.
        sharedList(localDoc);
        sharedList(remoteDoc);
        if (c.local)
            sharedList(localDoc).items.append(ListItem{.updatedAt = at(c.local), .id = u"i1"_s, .title = u"L"_s});
        if (c.remote)
            sharedList(remoteDoc).items.append(ListItem{.updatedAt = at(c.remote), .id = u"i1"_s, .title = u"R"_s});
        if (c.trashedAt) {
            remoteDoc.trash.append(TrashEntry{
                .listId = listId, .item = ListItem{.updatedAt = at(50), .id = u"i1"_s}, .at = at(c.trashedAt)});
        }
        const TombstoneMap tombs = c.tomb ? TombstoneMap{{u"i1"_s, at(c.tomb)}} : TombstoneMap{};
        const auto [merged, mergedTombs] = mergeDocuments(localDoc, tombs, {}, remoteDoc);
        // value(0) returns a temporary list; binding a reference to its member keeps that
        // temporary alive to the end of the block.
        const QList<ListItem>& items = merged.lists.value(0).items;
        const Outcome outcome = !items.isEmpty() ? (items[0].title == u"L"_s ? Outcome::localLive : Outcome::remoteLive)
                                : !merged.trash.isEmpty() ? Outcome::trashed
                                                          : Outcome::gone;
        EXPECT_EQ(outcome, c.expected) << "local " << c.local << " remote " << c.remote << " tomb " << c.tomb
                                       << " trashed " << c.trashedAt;
        // The outcome above looks at live items first and would hide an entry left in the trash
        // beside one, so this checks that the item is in one place at most.
        EXPECT_LE(items.size() + merged.trash.size(), 1);
    }
}

// Copies written by a version that keeps no day stamps: each day a copy holds counts as set at
// that copy's last change, and a day a copy lacks says nothing, so their done dates unite.
TEST_F(DocumentMerge, RepeatingTasksWithoutDayStampsUniteTheirDoneDatesOfTheLast400Days)
{
    const QDate today = veyra::today();
    // Keeps the days in the order given, so the expected lists below also fix the order of the
    // result.
    const auto keys = [&today](std::initializer_list<int> daysAgo) {
        QStringList list;
        for (int ago : daysAgo)
            list.append(dateKey(today.addDays(-ago)));
        return list;
    };
    struct Case {
        const char* what;
        TaskRepeatMode localMode;
        TaskRepeatMode remoteMode;
        qint64 localStamp;
        qint64 remoteStamp;
        QStringList expectedDates;
        QString expectedTitle;
    };
    // Local holds the days 1, 10, 400 and 401 ago, remote 3 and 10. The union drops 401, keeps 400
    // as the last day inside the limit, and comes out oldest first. In the last row the winner
    // does not repeat, so its list stays as it was, unsorted.
    const Case cases[] = {
        {"a tie: local title, union within 400 days", TaskRepeatMode::daily, TaskRepeatMode::daily, 100, 100,
         keys({400, 10, 3, 1}), u"L"_s},
        {"newer remote", TaskRepeatMode::weekly, TaskRepeatMode::weekly, 100, 200, keys({400, 10, 3, 1}), u"R"_s},
        {"a winner that does not repeat keeps its own dates", TaskRepeatMode::daily, TaskRepeatMode::none, 100, 200,
         keys({3, 10}), u"R"_s},
    };
    for (const Case& c : cases) {
        const PlanTask local{.id = u"t"_s,
                             .updatedAt = c.localStamp,
                             .title = u"L"_s,
                             .repeatMode = c.localMode,
                             .doneDates = keys({1, 10, 400, 401})};
        const PlanTask remote{.id = u"t"_s,
                              .updatedAt = c.remoteStamp,
                              .title = u"R"_s,
                              .repeatMode = c.remoteMode,
                              .doneDates = keys({3, 10})};
        const PlanTask merged = mergeTaskDoneDates(local, remote);
        EXPECT_EQ(merged.doneDates, c.expectedDates) << c.what;
        EXPECT_EQ(merged.title, c.expectedTitle) << c.what;
        EXPECT_EQ(merged.updatedAt, std::max(c.localStamp, c.remoteStamp)) << c.what;
    }

    // Already the union: the winner is taken as it is, in its own order.
    const PlanTask winner{.id = u"t"_s, .updatedAt = 5, .repeatMode = TaskRepeatMode::daily, .doneDates = keys({1, 3})};
    // The loser's only day is already in the winner. A rebuilt union would be sorted to 3, 1, so
    // equality with the winner shows that its own order 1, 3 was left alone.
    const PlanTask loser{.id = u"t"_s, .updatedAt = 4, .repeatMode = TaskRepeatMode::daily, .doneDates = keys({3})};
    EXPECT_EQ(mergeTaskDoneDates(winner, loser), winner);
    // A winner listing a day twice is not mistaken for the union.
    PlanTask doubled = winner;
    // Two entries here and two days in the real union, 1 and 3: comparing the counts alone would
    // wrongly take this list as complete and lose day 3.
    doubled.doneDates = keys({1, 1});
    EXPECT_EQ(mergeTaskDoneDates(doubled, loser).doneDates, keys({3, 1}));
}

TEST_F(DocumentMerge, HabitRecordsWithoutDayStampsAreUnitedAndTheWinnerDecidesSharedDays)
{
    const auto habit
        = [](qint64 stamp, const QString& name, std::initializer_list<std::pair<QString, HabitStatus>> days) {
              Habit h{.updatedAt = stamp, .id = u"h"_s, .name = name};
              for (const auto& [day, status] : days)
                  h.records.insert(day, status);
              return h;
          };
    const Habit local
        = habit(100, u"L"_s, {{u"2024-03-01"_s, HabitStatus::done}, {u"2024-03-02"_s, HabitStatus::miss}});
    const Habit remote
        = habit(200, u"R"_s, {{u"2024-03-02"_s, HabitStatus::done}, {u"2024-03-03"_s, HabitStatus::done}});

    // Without day stamps a day counts as set at its copy's last change. Both copies hold 2 March,
    // so the remote one, changed at 200 against 100, turns the local miss into done; the days held
    // by one side only are simply added.
    const Habit merged = mergeHabitRecords(local, remote);
    EXPECT_EQ(merged.name, u"R"_s);
    EXPECT_EQ(merged.updatedAt, 200);
    EXPECT_EQ(merged.records.keys(), (QStringList{u"2024-03-01"_s, u"2024-03-02"_s, u"2024-03-03"_s}));
    EXPECT_EQ(*merged.records.find(u"2024-03-02"_s), HabitStatus::done);

    // A tie goes to the local copy; a loser without records adds nothing.
    EXPECT_EQ(*mergeHabitRecords(local, habit(100, u"R"_s, {{u"2024-03-02"_s, HabitStatus::done}}))
                   .records.find(u"2024-03-02"_s),
              HabitStatus::miss);
    // Compares the whole habit, so nothing else in the winner may change either when there is
    // nothing to add.
    EXPECT_EQ(mergeHabitRecords(local, habit(50, u"R"_s, {})), local);
}

// One copy's days: its change stamp, the days it holds and its day stamps.
struct DayCopy {
    qint64 stamp;
    QStringList held;
    // A day with a stamp that is not in held was cleared at that time. A held day without a stamp
    // counts as set at the copy's change stamp, and a day in neither says nothing.
    DayStamps stamps;
};

PlanTask dailyTask(const DayCopy& copy)
{
    return {.id = u"t"_s,
            .updatedAt = copy.stamp,
            .repeatMode = TaskRepeatMode::daily,
            .doneDates = copy.held,
            .dayStamps = copy.stamps};
}

// Marks each held day as done, so the same pair of copies can be run through the habit merge and
// the task merge with one expected result.
Habit habitOf(const DayCopy& copy)
{
    Habit habit{.updatedAt = copy.stamp, .id = u"h"_s, .dayStamps = copy.stamps};
    for (const QString& day : copy.held)
        habit.records.insert(day, HabitStatus::done);
    return habit;
}

// Habit records keep their own key order, which is not what these cases are about, so it is
// removed before comparing.
QStringList sortedDays(const QStringList& days)
{
    QStringList sorted = days;
    sorted.sort();
    return sorted;
}

TEST_F(DocumentMerge, TheLaterActOnADayDecidesItWhicheverCopyIsNewer)
{
    const QString d1 = u"2024-03-03"_s;
    const QString d2 = u"2024-03-04"_s;
    struct Case {
        const char* what;
        DayCopy local;
        DayCopy remote;
        QStringList expected;
    };
    // Each day is decided by its own latest stamp, not by the newer copy. In the first row d1 was
    // ticked at 100 and cleared at 200, so it goes although the local copy changed last, at 300;
    // d2 was ticked at 300 and the other copy knows nothing of it, so it stays. In the third row
    // the local d1 has no stamp and counts as 150, earlier than the clear at 200.
    const Case cases[] = {
        {"a day cleared after the newer copy ticked it stays cleared",
         {300, {d1, d2}, {{d1, 100}, {d2, 300}}},
         {200, {}, {{d1, 200}}},
         {d2}},
        {"a day ticked after the newer copy cleared it stays ticked",
         {300, {}, {{d1, 100}, {d2, 300}}},
         {200, {d1}, {{d1, 200}}},
         {d1}},
        {"a clear later than a copy without stamps changed", {150, {d1}, {}}, {200, {}, {{d1, 200}}}, {}},
        {"a copy without stamps changed after the clear keeps its day", {250, {d1}, {}}, {200, {}, {{d1, 200}}}, {d1}},
        {"a stamped copy without the day says nothing about it", {100, {d2}, {{d2, 100}}}, {200, {d1}, {}}, {d1, d2}},
        {"at equal stamps a held day wins", {200, {}, {{d1, 200}}}, {200, {d1}, {{d1, 200}}}, {d1}},
    };
    for (const Case& c : cases) {
        const PlanTask task = mergeTaskDoneDates(dailyTask(c.local), dailyTask(c.remote));
        EXPECT_EQ(task.doneDates, c.expected) << c.what;
        EXPECT_EQ(task.updatedAt, std::max(c.local.stamp, c.remote.stamp)) << c.what;
        // The result knows when each day was decided: merged with either copy again it stands.
        for (const DayCopy& copy : {c.local, c.remote})
            EXPECT_EQ(mergeTaskDoneDates(task, dailyTask(copy)), task) << c.what;
        // With the sides swapped the days must be the same, the tie at equal stamps included:
        // there holding the day decides, not being local.
        EXPECT_EQ(mergeTaskDoneDates(dailyTask(c.remote), dailyTask(c.local)).doneDates, c.expected) << c.what;

        const Habit habit = mergeHabitRecords(habitOf(c.local), habitOf(c.remote));
        EXPECT_EQ(sortedDays(habit.records.keys()), c.expected) << c.what;
        for (const DayCopy& copy : {c.local, c.remote})
            EXPECT_EQ(mergeHabitRecords(habit, habitOf(copy)), habit) << c.what;
    }
}

TEST_F(DocumentMerge, AHabitDaySetToMissLaterThanTheOtherCopysTickIsAMiss)
{
    // The local habit is newer as a whole, 300 against 200, but its tick on this day dates from
    // 100. Were the copy's change stamp to decide, the miss set at 200 would be lost.
    Habit local{.updatedAt = 300, .id = u"h"_s, .dayStamps = {{u"2024-03-03"_s, 100}}};
    local.records.insert(u"2024-03-03"_s, HabitStatus::done);
    Habit remote{.updatedAt = 200, .id = u"h"_s, .dayStamps = {{u"2024-03-03"_s, 200}}};
    remote.records.insert(u"2024-03-03"_s, HabitStatus::miss);
    EXPECT_EQ(*mergeHabitRecords(local, remote).records.find(u"2024-03-03"_s), HabitStatus::miss);
}

TEST_F(DocumentMerge, TheTrashesAreBoundedAndDeduplicated)
{
    AppData localDoc = seedData();
    AppData remoteDoc = seedData();
    // Twelve February keys on both sides and twelve January keys on the remote side make 24
    // distinct keys, more than the limit. For an even i the remote February item is later, 200 + i
    // against 100 + i; for an odd i the times are equal.
    for (int i = 0; i < 12; ++i) {
        const QString key = u"2024-02-%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
        localDoc.journalTrash.append(
            JournalTrashItem{.key = key, .entry = {.date = key, .text = u"L"_s}, .at = at(100 + i)});
        remoteDoc.journalTrash.append(
            JournalTrashItem{.key = key, .entry = {.date = key, .text = u"R"_s}, .at = at(i % 2 ? 100 + i : 200 + i)});
        const QString other = u"2024-01-%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
        remoteDoc.journalTrash.append(JournalTrashItem{.key = other, .entry = {.date = other}, .at = at(i)});
    }
    // Entries alternate between the two sides, so the merge has to gather from both. The 35 young
    // ones still reach the size limit after the first five have aged out.
    for (int i = 0; i < 40; ++i) {
        const qint64 age = i < 5 ? 31 * dayMs : i * 1000; // five older than 30 days
        (i % 2 ? localDoc : remoteDoc)
            .trash.append(
                TrashEntry{.listId = listId, .item = {.id = u"i%1"_s.arg(i)}, .at = clock.clock().nowMs() - age});
    }
    // Entry i6 is already in the remote trash, 6 seconds old. This local copy is 7 seconds old and
    // must lose to it, since being local helps only on a tie.
    localDoc.trash.append(TrashEntry{
        .listId = listId, .item = {.id = u"i6"_s, .title = u"older copy"_s}, .at = clock.clock().nowMs() - 7000});

    const auto [merged, tombs] = mergeDocuments(localDoc, {}, {}, remoteDoc);
    ASSERT_EQ(merged.journalTrash.size(), AppStore::journalTrashSizeLimit);
    // Strictly falling times work because the kept items have distinct times; a tie between two
    // different keys in the data above would break this check.
    for (qsizetype i = 1; i < merged.journalTrash.size(); ++i)
        EXPECT_GT(merged.journalTrash[i - 1].at, merged.journalTrash[i].at);
    const auto textUnder = [&merged](const QString& key) {
        for (const JournalTrashItem& item : merged.journalTrash) {
            if (item.key == key)
                return item.entry.text;
        }
        return u"absent"_s;
    };
    EXPECT_EQ(textUnder(u"2024-02-11"_s), u"R"_s);      // the remote item is newer
    EXPECT_EQ(textUnder(u"2024-02-12"_s), u"L"_s);      // equal times: the local one, met first
    EXPECT_EQ(textUnder(u"2024-01-01"_s), u"absent"_s); // among the oldest, beyond the 15 newest
    ASSERT_EQ(merged.trash.size(), AppStore::trashSizeLimit);
    QSet<QString> ids;
    for (const TrashEntry& entry : merged.trash) {
        ids.insert(entry.item.id);
        EXPECT_LE(clock.clock().nowMs() - entry.at, AppStore::trashAgeLimitMs);
    }
    // As many distinct ids as entries: no item is in the trash twice.
    EXPECT_EQ(ids.size(), AppStore::trashSizeLimit);
    EXPECT_TRUE(std::none_of(merged.trash.cbegin(), merged.trash.cend(),
                             [](const TrashEntry& e) { return e.item.title == u"older copy"_s; }));
}

TEST_F(DocumentMerge, TombstonesTakeTheLaterTimeAndOldOnesArePruned)
{
    const qint64 now = clock.clock().nowMs();
    const TombstoneMap local{
        {u"a"_s, now - 10}, {u"b"_s, now - 5}, {u"old"_s, now - AppStore::tombstoneLifetimeMs - 1}};
    // "edge" is exactly as old as the lifetime allows and stays; "old" is one millisecond older
    // and goes. For an id on both sides the later time wins, whichever side holds it.
    const TombstoneMap remote{{u"a"_s, now - 20}, {u"b"_s, now - 1}, {u"edge"_s, now - AppStore::tombstoneLifetimeMs}};
    const auto [merged, tombs] = mergeDocuments(seedData(), local, remote, seedData());
    EXPECT_EQ(tombs,
              (TombstoneMap{{u"a"_s, now - 10}, {u"b"_s, now - 1}, {u"edge"_s, now - AppStore::tombstoneLifetimeMs}}));
}

TEST_F(DocumentMerge, CoEditsKeepTheNewerItemAndTheLocalOneOnATie)
{
    AppData localDoc = seedData();
    AppData remoteDoc = seedData();
    localDoc.coedits[u"p1"_s] = {{u"a"_s, ListItem{.updatedAt = 5, .id = u"a"_s, .title = u"L"_s}},
                                 {u"b"_s, ListItem{.updatedAt = 5, .id = u"b"_s, .title = u"L"_s}}};
    // Item a ties at 5 and stays local, b is newer here with 6 against 5, and c exists on this
    // side only and is taken in.
    remoteDoc.coedits[u"p1"_s] = {{u"a"_s, ListItem{.updatedAt = 5, .id = u"a"_s, .title = u"R"_s}},
                                  {u"b"_s, ListItem{.updatedAt = 6, .id = u"b"_s, .title = u"R"_s}},
                                  {u"c"_s, ListItem{.updatedAt = 1, .id = u"c"_s, .title = u"R"_s}}};
    // A key without items must not reach the merged document.
    remoteDoc.coedits[u"p2"_s] = {};
    const auto [merged, tombs] = mergeDocuments(localDoc, {}, {}, remoteDoc);
    ASSERT_EQ(merged.coedits.keys(), QStringList{u"p1"_s});
    const QMap<QString, ListItem>& items = merged.coedits[u"p1"_s];
    EXPECT_EQ(items[u"a"_s].title, u"L"_s);
    EXPECT_EQ(items[u"b"_s].title, u"R"_s);
    EXPECT_EQ(items[u"c"_s].title, u"R"_s);
}

TEST_F(DocumentMerge, LocalOnlyRecordsFollowThoseOfTheRemoteCopy)
{
    AppData localDoc = seedData();
    AppData remoteDoc = seedData();
    localDoc.tasks = {PlanTask{.id = u"mine"_s, .updatedAt = 1}, PlanTask{.id = u"both"_s, .updatedAt = 1}};
    remoteDoc.tasks = {PlanTask{.id = u"theirs"_s, .updatedAt = 1}, PlanTask{.id = u"both"_s, .updatedAt = 1}};
    localDoc.journal.insert(u"2024-03-02"_s, JournalEntry{.date = u"2024-03-02"_s, .updatedAt = 1});
    remoteDoc.journal.insert(u"2024-03-01"_s, JournalEntry{.date = u"2024-03-01"_s, .updatedAt = 1});
    remoteDoc.journal.insert(u"2024-03-02"_s, JournalEntry{.date = u"2024-03-02"_s, .updatedAt = 1});
    const auto [merged, tombs] = mergeDocuments(localDoc, {}, {}, remoteDoc);
    QStringList ids;
    for (const PlanTask& task : merged.tasks)
        ids.append(task.id);
    // The remote order comes first, including the record both sides hold, and the local-only one
    // is appended.
    EXPECT_EQ(ids, (QStringList{u"theirs"_s, u"both"_s, u"mine"_s}));
    // The journal does not follow the remote order: the key the local copy holds comes first, then
    // the one it lacked.
    EXPECT_EQ(merged.journal.keys(), (QStringList{u"2024-03-02"_s, u"2024-03-01"_s}));
}

TEST_F(DocumentMerge, TheStoreEntryPointIsTheSameMerge)
{
    AppData localDoc = seedData();
    localDoc.tasks = {PlanTask{.id = u"t"_s, .updatedAt = at(10)}};
    // As late as the task's stamp, so the task goes. The tombstone comes from the remote side and
    // must appear unchanged in the result.
    const TombstoneMap remoteTombs{{u"t"_s, at(10)}};
    const auto [merged, tombs] = AppStore::mergeAppData(localDoc, {}, remoteTombs, seedData());
    EXPECT_TRUE(merged.tasks.isEmpty());
    EXPECT_EQ(tombs, remoteTombs);
}

// A local copy that a tombstone removes adds nothing to the surviving remote copy: not its done
// dates or day records. Otherwise the two devices would end differently, depending on which of
// them received first. List items are entities of their own: one added after the tombstone
// stays, in either order.
TEST_F(DocumentMerge, ADeletedLocalCopyAddsNothingToTheRemoteOne)
{
    AppData localDoc = seedData();
    AppData remoteDoc = seedData();
    localDoc.tasks = {PlanTask{
        .id = u"t"_s, .updatedAt = at(100), .repeatMode = TaskRepeatMode::daily, .doneDates = {u"2024-03-01"_s}}};
    remoteDoc.tasks = {PlanTask{
        .id = u"t"_s, .updatedAt = at(150), .repeatMode = TaskRepeatMode::daily, .doneDates = {u"2024-03-02"_s}}};
    Habit localHabit{.updatedAt = at(100), .id = u"h"_s};
    localHabit.records.insert(u"2024-03-01"_s, HabitStatus::done);
    localDoc.habits = {localHabit};
    remoteDoc.habits = {Habit{.updatedAt = at(150), .id = u"h"_s}};
    // The list copy dies at 100 against the tombstone at 120, but its item is stamped 200 and has
    // no tombstone of its own, so it has to move into the surviving remote list.
    localDoc.lists
        = {TaskList{.id = listId, .updatedAt = at(100), .items = {ListItem{.updatedAt = at(200), .id = u"i"_s}}}};
    remoteDoc.lists = {TaskList{.id = listId, .updatedAt = at(150)}};
    // At 120 these lie between the local stamps of 100 and the remote ones of 150, so for each of
    // the three only the remote copy lives.
    const TombstoneMap tombs{{u"t"_s, at(120)}, {u"h"_s, at(120)}, {listId, at(120)}};

    const auto [merged, mergedTombs] = mergeDocuments(localDoc, tombs, {}, remoteDoc);
    ASSERT_EQ(merged.tasks.size(), 1);
    EXPECT_EQ(merged.tasks[0].doneDates, QStringList{u"2024-03-02"_s});
    ASSERT_EQ(merged.habits.size(), 1);
    EXPECT_TRUE(merged.habits[0].records.isEmpty());
    ASSERT_EQ(merged.lists.size(), 1);
    ASSERT_EQ(merged.lists[0].items.size(), 1);
    EXPECT_EQ(merged.lists[0].items[0].id, u"i"_s);

    // The tombstones stay with the same document, which is now the remote side. The result must
    // match in order and content, as if the other device had received first.
    const auto [reverse, reverseTombs] = mergeDocuments(remoteDoc, {}, tombs, localDoc);
    EXPECT_EQ(reverse, merged);
}

// A list that one copy holds dead (older than its tombstone) and the other alive keeps the items
// added to either copy after the tombstone, whichever side is local.
TEST_F(DocumentMerge, ASurvivingListTakesTheItemsAddedToItsDeadCopy)
{
    struct Case {
        const char* name;
        qint64 localList; // stamps of the list copies; the tombstone is at 120
        qint64 remoteList;
    };
    const Case cases[] = {{"the remote copy is dead", 150, 100}, {"the local copy is dead", 100, 150}};
    for (const Case& c : cases) {
        AppData localDoc = seedData();
        AppData remoteDoc = seedData();
        localDoc.lists = {TaskList{.id = listId,
                                   .updatedAt = at(c.localList),
                                   .items = {ListItem{.updatedAt = at(130), .id = u"local-new"_s},
                                             ListItem{.updatedAt = at(110), .id = u"local-old"_s}}}};
        remoteDoc.lists = {TaskList{.id = listId,
                                    .updatedAt = at(c.remoteList),
                                    .items = {ListItem{.updatedAt = at(140), .id = u"remote-new"_s},
                                              ListItem{.updatedAt = at(90), .id = u"remote-old"_s}}}};
        // The old items carry tombstones of their own, since a list's tombstone does not remove
        // its items: the stamps 110 and 90 fall to 120, while 130 and 140 have nothing against
        // them.
        const TombstoneMap tombs{{listId, at(120)}, {u"local-old"_s, at(120)}, {u"remote-old"_s, at(120)}};
        // Swapping also puts the dead copy on the other side, so both table rows are tested in
        // either role.
        for (const bool swapped : {false, true}) {
            const auto [merged, mergedTombs] = swapped ? mergeDocuments(remoteDoc, tombs, {}, localDoc)
                                                       : mergeDocuments(localDoc, tombs, {}, remoteDoc);
            ASSERT_EQ(merged.lists.size(), 1) << c.name;
            EXPECT_EQ(merged.lists[0].updatedAt, at(150)) << c.name;
            QStringList ids;
            for (const ListItem& item : merged.lists[0].items)
                ids.append(item.id);
            // The order of the items depends on which side is local, and only the set matters
            // here.
            ids.sort();
            EXPECT_EQ(ids, (QStringList{u"local-new"_s, u"remote-new"_s})) << c.name << " swapped " << swapped;
        }
    }
}

// A copy from an earlier version still holds the old default list "inbox": its items meet the
// migrated copy's items in the reserved list once each.
TEST_F(DocumentMerge, AnOldCopyWithTheInboxListAddsNoDuplicates)
{
    AppData migrated = seedData();
    migrated.lists = {TaskList{.id = unfiledListId(),
                               .name = u"未分类"_s,
                               .color = u"8A8A8A"_s,
                               .items = {ListItem{.updatedAt = at(10), .id = u"a"_s, .title = u"旧"_s},
                                         ListItem{.updatedAt = at(20), .id = u"b"_s}}}};
    AppData old = seedData();
    // The items meet by id even though their lists have different ids: a is newer here with 15
    // against 10, b ties at 20, and c exists only in this list.
    old.lists = {
        TaskList{.id = u"inbox"_s,
                 .name = u"收件箱"_s,
                 .items = {ListItem{.updatedAt = at(15), .id = u"a"_s, .title = u"新"_s},
                           ListItem{.updatedAt = at(20), .id = u"b"_s}, ListItem{.updatedAt = at(30), .id = u"c"_s}}}};
    for (const bool oldIsLocal : {false, true}) {
        const auto [merged, tombs]
            = oldIsLocal ? mergeDocuments(old, {}, {}, migrated) : mergeDocuments(migrated, {}, {}, old);
        ASSERT_EQ(merged.lists.size(), 1) << oldIsLocal;
        EXPECT_EQ(merged.lists[0].id, unfiledListId());
        QStringList items;
        // Id and title are joined so that the result also shows which copy of a was kept; b and c
        // have no title.
        for (const ListItem& item : merged.lists[0].items)
            items.append(item.id + item.title);
        items.sort();
        EXPECT_EQ(items, (QStringList{u"a新"_s, u"b"_s, u"c"_s})) << oldIsLocal;
    }

    // The migration itself keeps one copy of an item both default lists hold.
    AppData both = seedData();
    // Both lists now sit in one document, so the clash over a and b has to be settled by the
    // migration, without a merge.
    both.lists = {old.lists[0], migrated.lists[0]};
    migrateInboxToUnfiled(both);
    ASSERT_EQ(both.lists.size(), 1);
    QStringList ids;
    for (const ListItem& item : both.lists[0].items)
        ids.append(item.id + item.title);
    // Not sorted here, so the migration's item order is part of the check.
    EXPECT_EQ(ids, (QStringList{u"a新"_s, u"b"_s, u"c"_s}));
}
