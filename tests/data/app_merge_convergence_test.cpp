// Devices that exchange their documents in any order end with the same entities. Documents come
// from a seeded generator: small pools of entities, each held by a device in one of a few
// versions, deleted, trashed or not at all. Every version of an entity has a stamp of its own,
// as every real edit does; tombstone and trash times sometimes tie with stamps.

#include "data/app_merge.h"

#include "data/entity_baseline.h"
#include "support/scoped_clock.h"
#include "util/dates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Device {
    AppData data;
    TombstoneMap tombs;
};

// Folds `from` into `into`, as a device does with a snapshot it receives.
void receive(Device& into, const Device& from)
{
    auto [data, tombs] = mergeDocuments(into.data, into.tombs, from.tombs, from.data);
    into = Device{std::move(data), std::move(tombs)};
}

constexpr int versions = 3;

class DocumentGenerator {
public:
    DocumentGenerator(unsigned seed, qint64 base) : _rng(seed), _base(base) {}

    [[nodiscard]] Device device()
    {
        Device d{seedData(), {}};
        for (int e = 0; e < 4; ++e) {
            const auto held = pickState(d, u"t%1"_s.arg(e), e);
            if (held)
                d.data.tasks.append(task(e, *held));
        }
        for (int e = 0; e < 3; ++e) {
            if (const auto held = pickState(d, u"h%1"_s.arg(e), 10 + e))
                d.data.habits.append(habit(e, *held));
            if (const auto held = pickState(d, u"m%1"_s.arg(e), 20 + e))
                d.data.milestones.append(Milestone{
                    .id = u"m%1"_s.arg(e), .updatedAt = stamp(20 + e, *held), .title = u"m%1v%2"_s.arg(e).arg(*held)});
        }
        for (int l = 0; l < 2; ++l)
            addList(d, l);
        for (int e = 0; e < 4; ++e) {
            const QString key = u"2024-02-0%1"_s.arg(e + 1);
            if (const auto held = pickState(d, journalEntityKey(key), 40 + e)) {
                d.data.journal.insert(
                    key, JournalEntry{.date = key, .updatedAt = stamp(40 + e, *held), .text = u"v%1"_s.arg(*held)});
            }
        }
        for (int e = 0; e < 20; ++e) {
            if (chance(3)) {
                const int version = int(_rng() % versions);
                const QString key = u"2024-01-%1"_s.arg(e + 1, 2, 10, QChar(u'0'));
                d.data.journalTrash.append(JournalTrashItem{
                    .key = key, .entry = {.date = key, .text = u"v%1"_s.arg(version)}, .at = stamp(50 + e, version)});
            }
        }
        std::sort(d.data.journalTrash.begin(), d.data.journalTrash.end(),
                  [](const auto& a, const auto& b) { return a.at > b.at; });
        for (int e = 0; e < 3; ++e) {
            if (chance(2)) {
                const int version = int(_rng() % versions);
                d.data.coedits[u"p1"_s].insert(u"c%1"_s.arg(e), ListItem{.updatedAt = stamp(80 + e, version),
                                                                         .id = u"c%1"_s.arg(e),
                                                                         .title = u"v%1"_s.arg(version)});
            }
        }
        AppStore::_purgeTrashEntries(d.data.trash); // sorted as a store keeps it
        return d;
    }

private:
    [[nodiscard]] bool chance(unsigned oneIn) { return _rng() % oneIn == 0; }

    // Every version of every entity has a stamp of its own, 10 ms apart.
    [[nodiscard]] qint64 stamp(int entity, int version) const { return _base + entity * 100 + version * 10 + 1; }

    // Absent, one of the versions, deleted (a tombstone, perhaps tying with a stamp) or a version
    // beside a tombstone. Returns the version the device holds.
    std::optional<int> pickState(Device& d, const QString& key, int entity)
    {
        const unsigned state = _rng() % 6;
        if (state >= 4) {
            static constexpr std::array<qint64, 5> tombOffsets{1, 11, 15, 21, 25};
            d.tombs.insert(key, _base + entity * 100 + tombOffsets[_rng() % tombOffsets.size()]);
        }
        if (state == 0 || state == 5)
            return std::nullopt;
        return int(_rng() % versions);
    }

    // A version's content follows from the version alone; a task keeps its repeat mode and a
    // habit day its status across versions. Ticked days only accumulate from version to version:
    // days that a deleted copy brought in before its deletion was known stay, by design, so
    // devices that learn of a deletion at different moments may differ in them.
    [[nodiscard]] QStringList daysOf(int entity, int version) const
    {
        QStringList days;
        const QDate today = veyra::today();
        for (int ago = 1; ago <= 5; ++ago) {
            bool ticked = false;
            for (int v = 0; v <= version; ++v)
                ticked = ticked || (((entity + v * 7) >> ago) & 1);
            if (ticked)
                days.append(dateKey(today.addDays(-ago)));
        }
        return days;
    }

    [[nodiscard]] PlanTask task(int e, int version) const
    {
        const bool repeats = e % 2 == 0;
        return PlanTask{.id = u"t%1"_s.arg(e),
                        .updatedAt = stamp(e, version),
                        .title = u"v%1"_s.arg(version),
                        .repeatMode = repeats ? TaskRepeatMode::daily : TaskRepeatMode::none,
                        .doneDates = repeats ? daysOf(e, version) : QStringList()};
    }

    [[nodiscard]] Habit habit(int e, int version) const
    {
        Habit h{.updatedAt = stamp(10 + e, version), .id = u"h%1"_s.arg(e), .name = u"v%1"_s.arg(version)};
        for (const QString& day : daysOf(e + 3, version))
            h.records.insert(day, day.back().digitValue() % 3 ? HabitStatus::done : HabitStatus::miss);
        return h;
    }

    // A list with up to three items; an item may also sit in the trash or be deleted. Deleting a
    // list deletes its items with it, so a list tombstone comes with tombstones of its items; the
    // list's own stamps lie after those of its items.
    void addList(Device& d, int l)
    {
        const QString id = u"l%1"_s.arg(l);
        const int listEntity = 90 + l;
        const std::optional<int> held = pickState(d, id, listEntity);
        TaskList list{
            .id = id, .updatedAt = held ? stamp(listEntity, *held) : 0, .name = u"v%1"_s.arg(held.value_or(0))};
        for (int i = 0; i < 3; ++i) {
            const int entity = 60 + l * 3 + i;
            const QString itemId = u"l%1i%2"_s.arg(l).arg(i);
            const std::optional<int> itemHeld = pickState(d, itemId, entity);
            if (!itemHeld)
                continue;
            const ListItem item{.updatedAt = stamp(entity, *itemHeld), .id = itemId, .title = u"v%1"_s.arg(*itemHeld)};
            if (chance(3))
                d.data.trash.append(TrashEntry{.listId = id, .item = item, .at = item.updatedAt + (chance(2) ? 0 : 5)});
            else if (held)
                list.items.append(item);
        }
        if (held)
            d.data.lists.append(list);
        if (d.tombs.contains(id)) {
            for (int i = 0; i < 3; ++i)
                d.tombs.insert(u"l%1i%2"_s.arg(l).arg(i), d.tombs.value(id));
        }
    }

    std::mt19937 _rng;
    qint64 _base;
};

template <typename Record>
void sortById(QList<Record>& records)
{
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
}

template <typename V>
OrderedMap<V> sortedByKey(const OrderedMap<V>& map)
{
    QStringList keys = map.keys();
    keys.sort();
    OrderedMap<V> sorted;
    for (const QString& key : keys)
        sorted.insert(key, *map.find(key));
    return sorted;
}

// The same entities with the same content compare equal, whatever order the merges left them in.
Device canonical(Device d)
{
    sortById(d.data.tasks);
    for (PlanTask& task : d.data.tasks)
        task.doneDates.sort();
    sortById(d.data.habits);
    for (Habit& habit : d.data.habits)
        habit.records = sortedByKey(habit.records);
    sortById(d.data.milestones);
    sortById(d.data.lists);
    for (TaskList& list : d.data.lists)
        sortById(list.items);
    d.data.journal = sortedByKey(d.data.journal);
    std::sort(d.data.trash.begin(), d.data.trash.end(),
              [](const TrashEntry& a, const TrashEntry& b) { return a.item.id < b.item.id; });
    return d;
}

void expectSame(const Device& a, const Device& b, const std::string& what)
{
    const Device ca = canonical(a);
    const Device cb = canonical(b);
    EXPECT_EQ(ca.data, cb.data) << what << "\n"
                                << ca.data.encode().toStdString() << "\n"
                                << cb.data.encode().toStdString();
    EXPECT_EQ(ca.tombs, cb.tombs) << what;
}

class MergeConvergence : public ::testing::TestWithParam<unsigned> {
protected:
    MergeConvergence()
        : clock(shanghaiTime(2024, 3, 5, 12)), generator(GetParam(), clock.clock().nowMs() - 10 * 86'400'000LL)
    {
    }

    ScopedClock clock;
    DocumentGenerator generator;
};

} // namespace

TEST_P(MergeConvergence, MergingADocumentWithItselfChangesNothing)
{
    const Device a = generator.device();
    const Device b = generator.device();
    Device settled = a;
    receive(settled, b);
    Device again = settled;
    receive(again, settled);
    EXPECT_EQ(again.data, settled.data);
    EXPECT_EQ(again.tombs, settled.tombs);
}

TEST_P(MergeConvergence, TwoDevicesEndEqualInEitherOrder)
{
    const Device a = generator.device();
    const Device b = generator.device();
    Device aFirst = a; // a receives b, then b receives the result
    receive(aFirst, b);
    Device bAfter = b;
    receive(bAfter, aFirst);
    Device bFirst = b;
    receive(bFirst, a);
    expectSame(aFirst, bFirst, "a<-b against b<-a");
    expectSame(aFirst, bAfter, "a<-b against b<-(a<-b)");
}

// Three exchanges between the three pairs, in every order of the pairs and with either side of
// each pair receiving first, leave every device with one and the same document.
TEST_P(MergeConvergence, ThreeDevicesConvergeAfterAnyOrderOfExchanges)
{
    const std::array<Device, 3> start{generator.device(), generator.device(), generator.device()};
    std::array<std::pair<int, int>, 3> pairs{{{0, 1}, {0, 2}, {1, 2}}};
    std::optional<Device> first;
    do {
        for (int directions = 0; directions < 8; ++directions) {
            std::array<Device, 3> devices = start;
            for (int step = 0; step < 3; ++step) {
                auto [x, y] = pairs[step];
                if ((directions >> step) & 1)
                    std::swap(x, y);
                receive(devices[x], devices[y]);
                receive(devices[y], devices[x]);
            }
            const std::string order = "pairs " + std::to_string(pairs[0].first) + std::to_string(pairs[0].second) + " "
                                      + std::to_string(pairs[1].first) + std::to_string(pairs[1].second)
                                      + " directions " + std::to_string(directions);
            expectSame(devices[0], devices[1], order);
            expectSame(devices[0], devices[2], order);
            if (!first)
                first = devices[0];
            expectSame(*first, devices[0], order + " against the first order");
            if (::testing::Test::HasFailure())
                return;
        }
    } while (std::next_permutation(pairs.begin(), pairs.end()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MergeConvergence, ::testing::Range(1u, 41u));

namespace {

// A settled document as another device holds it after one small change.
struct Edit {
    const char* what;
    void (*apply)(Device& remote, qint64 now);
};

const std::array<Edit, 13> smallEdits{{
    {"nothing", [](Device&, qint64) {}},
    {"a newer task",
     [](Device& d, qint64 now) {
         if (!d.data.tasks.isEmpty()) {
             d.data.tasks[0].title += u"改"_s;
             d.data.tasks[0].updatedAt = now;
         }
     }},
    {"an older milestone",
     [](Device& d, qint64) {
         if (!d.data.milestones.isEmpty()) {
             d.data.milestones[0].title += u"旧"_s;
             --d.data.milestones[0].updatedAt;
         }
     }},
    {"a done date on a tie",
     [](Device& d, qint64) {
         for (PlanTask& task : d.data.tasks) {
             if (task.repeats())
                 task.doneDates.append(dateKey(today()));
         }
     }},
    {"a habit day on a tie",
     [](Device& d, qint64) {
         for (Habit& habit : d.data.habits)
             habit.records.insert(dateKey(today()), HabitStatus::done);
     }},
    {"a tombstone tying with a task",
     [](Device& d, qint64) {
         if (!d.data.tasks.isEmpty())
             d.tombs.insert(d.data.tasks.last().id, d.data.tasks.last().updatedAt);
     }},
    {"a deleted list item",
     [](Device& d, qint64) {
         for (const TaskList& list : d.data.lists) {
             if (!list.items.isEmpty())
                 d.tombs.insert(list.items[0].id, list.items[0].updatedAt);
         }
     }},
    {"a trashed list item",
     [](Device& d, qint64 now) {
         for (TaskList& list : d.data.lists) {
             if (!list.items.isEmpty()) {
                 d.data.trash.prepend(TrashEntry{.listId = list.id, .item = list.items.takeLast(), .at = now});
                 return;
             }
         }
     }},
    {"a newer list item",
     [](Device& d, qint64 now) {
         for (TaskList& list : d.data.lists) {
             if (!list.items.isEmpty())
                 list.items.last().updatedAt = now;
         }
     }},
    {"a journal entry fewer",
     [](Device& d, qint64) {
         if (!d.data.journal.isEmpty())
             d.data.journal.remove(d.data.journal.keys().first());
     }},
    {"a journal entry more",
     [](Device& d, qint64 now) {
         d.data.journal.insert(u"2024-03-01"_s, JournalEntry{.date = u"2024-03-01"_s, .updatedAt = now});
     }},
    {"tasks in another order",
     [](Device& d, qint64) {
         if (d.data.tasks.size() > 1)
             d.data.tasks.swapItemsAt(0, d.data.tasks.size() - 1);
     }},
    {"a task held twice",
     [](Device& d, qint64) {
         if (!d.data.tasks.isEmpty()) {
             PlanTask twin = d.data.tasks[0];
             twin.title += u"副本"_s;
             d.data.tasks.append(twin);
         }
     }},
}};

void expectShortcutMergesInFull(const Device& local, const Device& remote, const std::string& what)
{
    const auto [data, tombs] = mergeDocuments(local.data, local.tombs, remote.tombs, remote.data);
    const auto [fullData, fullTombs]
        = mergeDocuments(local.data, local.tombs, remote.tombs, remote.data, MergePath::full);
    // Order included: the merged document is what gets stored and sent.
    EXPECT_EQ(data.encode(), fullData.encode()) << what;
    EXPECT_EQ(data, fullData) << what;
    EXPECT_EQ(tombs, fullTombs) << what;
}

} // namespace

// Taking a collection as it stands gives what building the merged one gives: for documents that
// differ, for each merged with itself, and for one merged with a copy a small change apart, either
// way round.
TEST_P(MergeConvergence, TheShortcutGivesWhatTheFullMergeGives)
{
    const Device a = generator.device();
    const Device b = generator.device();
    expectShortcutMergesInFull(a, b, "two devices");
    Device settled = a;
    receive(settled, b);
    const qint64 now = clock.clock().nowMs();
    for (const Edit& edit : smallEdits) {
        Device edited = settled;
        edit.apply(edited, now);
        expectShortcutMergesInFull(settled, edited, std::string("settled <- ") + edit.what);
        expectShortcutMergesInFull(edited, settled, std::string(edit.what) + " <- settled");
        expectShortcutMergesInFull(edited, edited, std::string(edit.what) + " <- itself");
    }
}
