/*
 * Checks the list that JournalHistoryModel makes of the user's own journal and the entries a
 * partner shares. Entries go in through the store or the sync service, whose change notices the
 * model follows; the tests then read rows through the model's roles, or a date's pages through
 * readerFor(). Row numbers follow the listed order, so they depend on the sorting, on the pairing
 * and on the current query. Besides the contents, the tests hold the model to resetting only when
 * its entries change.
 */
#include "journal/journal_history.h"
#include "journal/journal_history_model.h"

#include "data/app_store.h"
#include "journal_samples.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "support/wait_until.h"
#include "sync/sync_service.h"
#include "util/dates.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::StringLiterals;

namespace {

// An empty id stands for the entry that goes by its date alone: the reader test gets "2024-03-05"
// back as its id. The tests give a second entry of the same date an id of its own.
JournalEntry entry(QString date, QString id, QString title, QString text = {})
{
    JournalEntry e;
    e.date = std::move(date);
    e.id = std::move(id);
    e.title = std::move(title);
    e.text = std::move(text);
    return e;
}

// The listed rows as "date|title" with a "P:" mark on the partner's.
QStringList shown(const JournalHistoryModel& model)
{
    // Uses the subtitle role, which shows the text where an entry has no title, so an expected row
    // may hold body text after the bar.
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i);
        const bool partner = at.data(JournalHistoryModel::PartnerRole).toBool();
        rows << (partner ? u"P:"_s : QString()) + at.data(JournalHistoryModel::DateRole).toString() + u'|'
                    + at.data(JournalHistoryModel::SubtitleRole).toString();
    }
    return rows;
}

// Store, sync service and model joined as in use. The members are declared in the order they
// depend on each other, so the tester goes before the model and the model before the sync service.
class JournalHistoryTest : public StoreFixture {
protected:
    JournalHistoryTest()
    {
        model.setStore(store.get());
        model.setSync(&sync);
    }

    void seed(const QList<JournalEntry>& entries)
    {
        // Replaces the whole journal, then _changed() announces it, since the edit was made
        // directly in the data.
        store->mutableData().journal = journalOf(entries);
        store->_changed();
    }

    // The name is the one the reader's labels show for the partner's pages.
    void pair(const QList<JournalEntry>& shared, const QString& name = u"阿青"_s)
    {
        pairWith(sync, {.journal = journalOf(shared)}, name);
    }

    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    JournalHistoryModel model;
    // Members are built before the constructor's body runs, so the tester already watches while
    // the store and the sync service are set. Fatal mode ends the program at the first breach of
    // the item model rules.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(JournalHistoryTest, ListsOwnAndSharedEntriesNewestFirstWithTheUsersFirstOnOneDate)
{
    // "2026-9" is not a full date, so that entry is left out and three of the four are listed.
    seed({entry(u"2026-08-30"_s, {}, u"八月底"_s), entry(u"2026-09-02"_s, {}, u"开学"_s),
          entry(u"2026-09-02"_s, u"b"_s, u"晚上"_s), entry(u"2026-9"_s, {}, u"坏日期"_s)});
    EXPECT_EQ(shown(model), (QStringList{u"2026-09-02|开学"_s, u"2026-09-02|晚上"_s, u"2026-08-30|八月底"_s}));

    // Her 5 September leads the list. On 2 September both of the user's entries come before hers,
    // which puts the August entry in row 4.
    pair({entry(u"2026-09-02"_s, {}, u"她的开学"_s), entry(u"2026-09-05"_s, {}, u"周末"_s)});
    EXPECT_EQ(shown(model), (QStringList{u"P:2026-09-05|周末"_s, u"2026-09-02|开学"_s, u"2026-09-02|晚上"_s,
                                         u"P:2026-09-02|她的开学"_s, u"2026-08-30|八月底"_s}));
    EXPECT_EQ(model.index(0).data(JournalHistoryModel::MonthRole).toString(), u"2026年9月"_s);
    EXPECT_EQ(model.index(4).data(JournalHistoryModel::MonthRole).toString(), u"2026年8月"_s);

    // The status is a plain field, so the model learns of it only through notifyListeners(). The
    // partner's two rows then go, leaving 3 of 5.
    sync.status = CoupleStatus::unbound;
    sync.notifyListeners();
    EXPECT_EQ(model.count(), 3);
}

TEST_F(JournalHistoryTest, SearchFindsTitlesTextsAndDatesIgnoringCase)
{
    seed({entry(u"2026-09-01"_s, {}, u"Morning Run"_s, u"跑了五公里"_s),
          entry(u"2026-09-14"_s, {}, {}, u"和妈妈吃晚饭，聊到很晚"_s),
          entry(u"2026-10-03"_s, {}, u"国庆"_s, u"hello WORLD"_s)});
    pair({entry(u"2026-09-20"_s, {}, u"她的晚饭"_s)});

    struct Case {
        QString query;
        QStringList expected;
    };
    // A query is trimmed and matched against date, title and text, in the partner's entries too.
    // "World" is found only in a body, so its row shows a title without the word. A query of
    // blanks alone filters nothing and lists all four.
    const Case cases[] = {
        {u"2026-09"_s,
         {u"P:2026-09-20|她的晚饭"_s, u"2026-09-14|和妈妈吃晚饭，聊到很晚"_s, u"2026-09-01|Morning Run"_s}},
        {u"MORNING"_s, {u"2026-09-01|Morning Run"_s}},
        {u"World"_s, {u"2026-10-03|国庆"_s}},
        {u"  晚饭 "_s, {u"P:2026-09-20|她的晚饭"_s, u"2026-09-14|和妈妈吃晚饭，聊到很晚"_s}},
        {u"五公里"_s, {u"2026-09-01|Morning Run"_s}},
        {u"没有的词"_s, {}},
        {u"   "_s,
         {u"2026-10-03|国庆"_s, u"P:2026-09-20|她的晚饭"_s, u"2026-09-14|和妈妈吃晚饭，聊到很晚"_s,
          u"2026-09-01|Morning Run"_s}},
    };
    for (const Case& c : cases) {
        model.setQuery(c.query);
        EXPECT_EQ(shown(model), c.expected) << c.query.toStdString();
    }
    model.setQuery(u" 没有的词 "_s);
    // The message quotes the query without its outer blanks.
    EXPECT_EQ(model.emptyText(), u"没有匹配「没有的词」的日记"_s);
}

TEST_F(JournalHistoryTest, AnEmptyJournalSaysHowItIsKept)
{
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.emptyText(), u"日记按月保存，点一下可回看"_s);
    EXPECT_FALSE(model.trashFilled());
    // The trash counts as filled once a written entry has been deleted, even though the list is
    // empty again.
    seed({entry(u"2024-03-01"_s, {}, u"一篇"_s)});
    (void)store->deleteJournalEntry(u"2024-03-01"_s);
    EXPECT_TRUE(model.trashFilled());
}

TEST_F(JournalHistoryTest, RowsTellTheDayTheOpenEntryAndWhatIsShared)
{
    JournalEntry shared = entry(u"2024-03-05"_s, u"x"_s, u"给 TA 看"_s);
    shared.shared = true;
    // An entry without a title is shown by its trimmed text. One whose title and text are both
    // blank still gets a row, with an empty subtitle.
    seed({entry(u"2024-03-05"_s, {}, {}, u"  只有正文  "_s), shared, entry(u"2024-03-04"_s, {}, u"  "_s, u" "_s),
          entry(u"2024-02-28"_s, {}, u"二月"_s)});
    pair({entry(u"2024-03-05"_s, {}, u"她的今天"_s)});
    model.setOpenKey(u"2024-03-05"_s);

    struct Case {
        int row;
        QString dayTitle;
        QString subtitle;
        bool viewing;
        bool shared;
    };
    // The clock stands on 5 March, so only that day and the one before get a word in front of the
    // date. The shared mark is for what the user gives away: row 1 has it, while the partner's own
    // row 2 does not.
    const Case cases[] = {
        {0, u"今天 · 3月5日 星期二"_s, u"只有正文"_s, true, false},
        {1, u"今天 · 3月5日 星期二"_s, u"给 TA 看"_s, false, true},
        {2, u"今天 · 3月5日 星期二"_s, u"她的今天"_s, false, false}, // the partner's, under the same key
        {3, u"昨天 · 3月4日 星期一"_s, {}, false, false},
        {4, u"2月28日 星期三"_s, u"二月"_s, false, false},
    };
    for (const Case& c : cases) {
        const QModelIndex at = model.index(c.row);
        EXPECT_EQ(at.data(JournalHistoryModel::DayTitleRole).toString(), c.dayTitle) << c.row;
        EXPECT_EQ(at.data(JournalHistoryModel::SubtitleRole).toString(), c.subtitle) << c.row;
        EXPECT_EQ(at.data(JournalHistoryModel::ViewingRole).toBool(), c.viewing) << c.row;
        EXPECT_EQ(at.data(JournalHistoryModel::SharedRole).toBool(), c.shared) << c.row;
    }
}

TEST_F(JournalHistoryTest, ThePartnersEntriesAreMarkedOnlyWhileNothingProvesTheirSnapshot)
{
    seed({entry(u"2024-03-05"_s, {}, u"我的"_s)});
    // Pairs again for each state of proof, then expects the mark that goes with it on the
    // partner's row and page alike. The user's own entry stays unmarked throughout.
    for (const auto& [verified, marked] : partnerProofs) {
        pair({entry(u"2024-03-05"_s, {}, u"她的"_s)});
        provePartner(sync, verified);
        ASSERT_EQ(model.rowCount(), 2);
        const QVariantList pages = model.readerFor(0).value(u"pages"_s).toList();
        ASSERT_EQ(pages.size(), 2);
        // The own entry first, then the partner's, in the list and in the reader.
        const bool marks[] = {false, marked};
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(model.index(row).data(JournalHistoryModel::UnverifiedRole).toBool(), marks[row])
                << "verified " << verified << ", row " << row;
            EXPECT_EQ(pages[row].toMap().value(u"unverified"_s).toBool(), marks[row])
                << "verified " << verified << ", page " << row;
        }
    }
}

TEST_F(JournalHistoryTest, TheReaderHoldsEveryListedEntryOfTheDateLabelledByItsJournal)
{
    seed({entry(u"2024-03-05"_s, {}, u"早上"_s), entry(u"2024-03-05"_s, u"n"_s, u"晚上"_s),
          entry(u"2024-03-01"_s, {}, u"一篇"_s)});
    pair({entry(u"2024-03-05"_s, {}, u"<b>她</b>的"_s)});

    // Row 2 is the partner's, after the user's two of that date, so the reader opens at index 2 of
    // three pages. The entry of 1 March belongs to another date and stays out.
    const QVariantMap fromPartner = model.readerFor(2);
    ASSERT_EQ(fromPartner.value(u"index"_s).toInt(), 2);
    const QVariantList pages = fromPartner.value(u"pages"_s).toList();
    ASSERT_EQ(pages.size(), 3);
    struct Case {
        QString tab;
        QString owner;
        QString note;
        bool partner;
    };
    const Case cases[] = {
        {u"第 1 篇"_s, u"我的日记 · 2024-03-05"_s, u"我的日记 · 在上方编辑器中可继续编辑"_s, false},
        {u"第 2 篇"_s, u"我的日记 · 2024-03-05"_s, u"我的日记 · 在上方编辑器中可继续编辑"_s, false},
        {u"第 3 篇"_s, u"阿青 的日记 · 2024-03-05"_s, u"来自 阿青 的分享 · 只读"_s, true},
    };
    for (int i = 0; i < 3; ++i) {
        const QVariantMap page = pages[i].toMap();
        EXPECT_EQ(page.value(u"tabLabel"_s).toString(), cases[i].tab);
        EXPECT_EQ(page.value(u"ownerLine"_s).toString(), cases[i].owner);
        EXPECT_EQ(page.value(u"note"_s).toString(), cases[i].note);
        EXPECT_EQ(page.value(u"partner"_s).toBool(), cases[i].partner);
    }
    // The further entry keeps its own id, while the day's first one, seeded without an id, answers
    // with the date.
    EXPECT_EQ(pages[1].toMap().value(u"id"_s).toString(), u"n"_s);
    EXPECT_EQ(pages[0].toMap().value(u"id"_s).toString(), u"2024-03-05"_s);

    // Row 3 is alone on its date, so its tab gets a plain label and no number.
    const QVariantList single = model.readerFor(3).value(u"pages"_s).toList();
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].toMap().value(u"tabLabel"_s).toString(), u"日记"_s);
    // A search narrows the reader to the listed entries.
    model.setQuery(u"晚上"_s);
    // Row 0 is now the evening entry, and the other two entries of that date do not match, so one
    // page is left.
    EXPECT_EQ(model.readerFor(0).value(u"pages"_s).toList().size(), 1);
}

TEST_F(JournalHistoryTest, ALargeJournalIsSearchedOnAWorkerAndOnlyTheLatestAnswerCounts)
{
    QList<JournalEntry> entries;
    const QDate first(2020, 1, 1);
    // Ten entries above the size from which searching moves to a worker. Only day 7 holds the
    // needle, and 1 January plus 7 days is the 2020-01-08 expected below.
    for (int d = 0; d < int(JournalHistoryModel::searchOnWorkerFrom) + 10; ++d)
        entries.append(entry(dateKey(first.addDays(d)), {}, u"第%1天"_s.arg(d), d == 7 ? u"找到 Needle"_s : u"平常"_s));
    seed(entries);

    // The second query is set before the event loop runs again. The first matches every entry but
    // one, so a late answer to it would show up as an almost full list.
    model.setQuery(u"平常"_s);
    model.setQuery(u"needle"_s);
    ASSERT_TRUE(waitUntil([&] { return !model.searching(); }));
    EXPECT_EQ(shown(model), QStringList{u"2020-01-08|第7天"_s});

    // Clearing the query takes effect at once: there is nothing to search for, so the full list is
    // back without waiting.
    model.setQuery({});
    EXPECT_FALSE(model.searching());
    EXPECT_EQ(model.count(), entries.size());
}

// The history keeps its rows (and with them the list's delegates and scroll position) through a
// change elsewhere in the document, and still shows every change of an entry.
TEST_F(JournalHistoryTest, ResetsOnlyWhenTheListedEntriesChange)
{
    seed({entry(u"2026-09-02"_s, {}, u"开学"_s), entry(u"2026-08-30"_s, {}, u"八月底"_s)});
    // Set up after seeding, so the reset that filled the list is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    store->addTask(u"2026-09-02"_s, u"写周报"_s);
    sync.notifyListeners();
    EXPECT_EQ(resets.count(), 0) << "a task, and the couple state unchanged";

    // The entry is stored already and only its title changes, which still has to reach the row:
    // one reset.
    store->saveJournal(QDate(2026, 8, 30), u"看海"_s, u"八月底"_s, std::nullopt);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(shown(model), (QStringList{u"2026-09-02|开学"_s, u"2026-08-30|看海"_s}));

    // Pairing brings in one shared entry and may cost one reset, not one for each notice on the
    // way.
    pair({entry(u"2026-09-05"_s, {}, u"周末"_s)});
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.count(), 3);
}

TEST_F(JournalHistoryTest, TodayAndYesterdayTitlesMoveWithTheDayWithoutResettingTheList)
{
    seed({entry(u"2024-03-05"_s, {}, u"今天写的"_s), entry(u"2024-03-04"_s, {}, u"昨天写的"_s)});
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        // The clock goes back before the spies exist, so they record only what the turn itself
        // causes.
        days.startAt(turn.before);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy retitled(&model, &QAbstractItemModel::dataChanged);
        turn.turn(days);

        EXPECT_TRUE(reset.isEmpty()) << turn.name;
        EXPECT_FALSE(retitled.isEmpty()) << turn.name;
        // After a turn to 6 March the entry of 5 March is yesterday's; after the other turns it
        // has the bare date. The entry of 4 March, yesterday's before the turn, loses its word in
        // each case.
        EXPECT_EQ(model.index(0).data(JournalHistoryModel::DayTitleRole).toString(),
                  turn.after == QDate(2024, 3, 6) ? u"昨天 · 3月5日 星期二"_s : u"3月5日 星期二"_s)
            << turn.name;
        EXPECT_EQ(model.index(1).data(JournalHistoryModel::DayTitleRole).toString(), u"3月4日 星期一"_s) << turn.name;
    }
}
