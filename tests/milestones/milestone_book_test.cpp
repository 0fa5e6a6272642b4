/*
 * Checks two milestone books, the days tab's and the couple's, that read the same store, sync
 * service and preferences. Each offers page rows, sectioned into pinned, upcoming and past, and a
 * shorter card. Tests seed the store, pair a partner where needed, flip a switch on one book and
 * read the row roles of both, which shows that each book keeps its own settings. The clock is
 * fixed, so day counts are exact, and the last test turns the day under books that are already
 * filled.
 */
#include "data/prefs/ui_prefs.h"
#include "milestones/milestone_book.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/qt_printers.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <QAbstractItemModelTester>
#include <QtNumeric>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
Milestone milestone(const QString& id, const QString& date, const QString& repeat = u"none"_s)
{
    // The id doubles as the title, so expected headlines can be read off the ids. The single
    // reminder 0 is the day itself, shown as 当天.
    return Milestone{
        .id = id, .title = id, .date = date, .color = u"3E6B4F"_s, .repeat = repeat, .icon = u"cake"_s, .reminds = {0}};
}

Milestone pinned(Milestone m)
{
    m.pinned = true;
    return m;
}

Milestone notFeatured(Milestone m)
{
    m.featured = false;
    return m;
}

class MilestoneBookTest : public StoreFixture {
protected:
    MilestoneBookTest()
    {
        uiPrefs.load();
        // Both books get the very same objects; what tells them apart is the source set below,
        // which also decides the preference keys they write.
        for (MilestoneBook* book : {&journal, &couple}) {
            book->setStore(store.get());
            book->setSync(&sync);
            book->setPrefs(&uiPrefs);
        }
        couple.setSource(MilestoneBookSource::Couple);
    }

    void seed(QList<Milestone> milestones)
    {
        // The list is replaced directly in the data, so the change must be announced for the books
        // to rebuild their rows.
        store->mutableData().milestones = std::move(milestones);
        store->_changed();
    }

    void pair(QList<Milestone> partnerMilestones) { pairWith(sync, {.milestones = std::move(partnerMilestones)}); }

    // Values are compared as strings, which is why boolean roles are expected as "true" and
    // "false".
    [[nodiscard]] static QStringList column(MilestoneBookRowModel* rows, MilestoneBookRowModel::Role role)
    {
        QStringList values;
        for (int row = 0; row < rows->rowCount(); ++row)
            values.append(rows->data(rows->index(row), role).toString());
        return values;
    }

    [[nodiscard]] static QVariant cell(MilestoneBookRowModel* rows, const QString& milestoneId,
                                       MilestoneBookRowModel::Role role)
    {
        // The first row with the id wins, which matters when the partner has a milestone with the
        // same id. A missing row gives an invalid QVariant, which then reads as an empty string or
        // false.
        const qsizetype at = rows->milestoneIds().indexOf(milestoneId);
        return at < 0 ? QVariant() : rows->data(rows->index(int(at)), role);
    }

    MemorySecretStore secrets;
    // Declaration order matters: the sync service takes secrets by reference from above, and the
    // books below point at the sync service and at uiPrefs, so they are destroyed before either.
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    UiPrefs uiPrefs{*prefs};
    MilestoneBook journal;
    MilestoneBook couple;
    // The testers watch the journal's two models and abort on a broken model signal or index
    // during any test here. They come after journal so that they go before the models they watch.
    QAbstractItemModelTester pageTester{journal.pageRows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester cardTester{journal.cardRows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    RecordingHaptics haptics;
};

} // namespace

TEST_F(MilestoneBookTest, SectionsPinnedUpcomingPastInBookOrder)
{
    // With today on 5 March, the yearly one falls today, the weekly one (a Wednesday) on the 6th,
    // nextWeek on the 12th and the monthly one on the 30th, so upcoming rows run from nearest to
    // farthest. Past rows run the other way: yesterday comes before longAgo.
    seed({milestone(u"longAgo"_s, u"2023-01-01"_s), milestone(u"nextWeek"_s, u"2024-03-12"_s),
          pinned(milestone(u"pinnedPast"_s, u"2024-01-01"_s)), milestone(u"weekly"_s, u"2020-01-01"_s, u"week"_s),
          milestone(u"monthly"_s, u"2023-06-30"_s, u"month"_s), milestone(u"yesterday"_s, u"2024-03-04"_s),
          milestone(u"yearly"_s, u"2000-03-05"_s, u"year"_s)});

    EXPECT_EQ(column(journal.pageRows(), MilestoneBookRowModel::MilestoneIdRole),
              (QStringList{u"pinnedPast"_s, u"yearly"_s, u"weekly"_s, u"nextWeek"_s, u"monthly"_s, u"yesterday"_s,
                           u"longAgo"_s}));
    // A pinned milestone whose day has passed stands with the pinned ones; repeating ones are never past.
    EXPECT_EQ(
        column(journal.pageRows(), MilestoneBookRowModel::SectionRole),
        (QStringList{u"置顶"_s, u"即将到来"_s, u"即将到来"_s, u"即将到来"_s, u"即将到来"_s, u"已过去"_s, u"已过去"_s}));
}

TEST_F(MilestoneBookTest, PartnerRowsAreReadOnlyAndTheBooksHideThemByTheirOwnSwitch)
{
    // Both sides use the same id on purpose: the two records must stay separate rows, one
    // read-only and one editable. The partner's falls a day earlier and so comes first.
    seed({milestone(u"same"_s, u"2024-03-08"_s)});
    Milestone partners = milestone(u"same"_s, u"2024-03-07"_s);
    partners.title = u"她的生日"_s;
    pair({partners});

    EXPECT_EQ(column(journal.pageRows(), MilestoneBookRowModel::HeadlineRole),
              (QStringList{u"她的生日 · 小雨 添加"_s, u"same"_s}));
    EXPECT_EQ(column(journal.pageRows(), MilestoneBookRowModel::EditableRole), (QStringList{u"false"_s, u"true"_s}));
    // cell() finds the partner's row here, as it is the first of the two with this id.
    EXPECT_EQ(cell(journal.pageRows(), u"same"_s, MilestoneBookRowModel::DetailLineRole).toString(),
              u"2024年3月7日 · 提醒：当天 · TA 添加"_s);

    // Writes only the couple book's key: its page drops to the one own row while the journal still
    // shows two.
    couple.setHidePartner(true);
    EXPECT_TRUE(uiPrefs.cBookHidePartner());
    EXPECT_FALSE(uiPrefs.bookHidePartner());
    EXPECT_EQ(couple.pageRows()->count(), 1);
    EXPECT_EQ(journal.pageRows()->count(), 2);

    // Only the partner's milestones, all hidden: the page is empty; the days tab's card still shows them.
    journal.setHidePartner(true);
    seed({});
    EXPECT_EQ(journal.pageRows()->count(), 0);
    EXPECT_EQ(column(journal.cardRows(), MilestoneBookRowModel::TitleRole), (QStringList{u"她的生日"_s}));
    // Unlike the journal's card, the couple's card obeys its hide switch, so with no own
    // milestones it is empty and shows the invitation text.
    EXPECT_EQ(couple.cardRows()->count(), 0);
    EXPECT_EQ(couple.cardNote(), u"记下生日、纪念日和重要的日子，一起倒数"_s);
}

TEST_F(MilestoneBookTest, PartnerRowsAreMarkedOnlyWhileNothingProvesTheirSnapshot)
{
    seed({milestone(u"mine"_s, u"2024-03-08"_s)});
    // Each round pairs again with a new snapshot and then sets its proof state, so no round leans
    // on the one before.
    for (const auto& [verified, marked] : partnerProofs) {
        pair({milestone(u"hers"_s, u"2024-03-07"_s)});
        provePartner(sync, verified);
        // The partner's row on the 7th comes before the own one on the 8th. The own row stays
        // unmarked whatever the proof says.
        for (MilestoneBookRowModel* rows : {journal.pageRows(), couple.pageRows(), couple.cardRows()})
            EXPECT_EQ(column(rows, MilestoneBookRowModel::UnverifiedRole),
                      (QStringList{QVariant(marked).toString(), u"false"_s}))
                << "verified " << verified;
    }
}

TEST_F(MilestoneBookTest, RowTextsFollowTheBooksLunarAndPastDaysSwitches)
{
    Milestone midAutumn = milestone(u"midAutumn"_s, u"2024-09-17"_s);
    midAutumn.lunar = true;
    midAutumn.lunarMonth = 8;
    midAutumn.lunarDay = 15;
    Milestone yearlyLunar = midAutumn;
    yearlyLunar.id = u"yearlyLunar"_s;
    yearlyLunar.repeat = u"year"_s;
    Milestone plusOne = milestone(u"plusOne"_s, u"2024-02-24"_s);
    // Counts the first day as day one: 24 February to 5 March is 10 days, shown as 11. The
    // milestone named past has the same date without the flag and shows 10.
    plusOne.plusOne = true;
    seed({midAutumn, yearlyLunar, plusOne, milestone(u"monthly"_s, u"2024-01-31"_s, u"month"_s),
          milestone(u"threeDays"_s, u"2024-03-08"_s), milestone(u"fourDays"_s, u"2024-03-09"_s),
          milestone(u"today"_s, u"2024-03-05"_s), milestone(u"past"_s, u"2024-02-24"_s)});
    // Only the couple book is switched, so each case can compare both wordings of the same record.
    couple.setLunarLabels(false);
    couple.setPastDays(false);

    struct Case {
        QString id;
        QString dateLine; // the days tab's book: lunar labels and days passed on
        QString daysText;
        QString coupleDateLine; // the couple book: both off
        QString coupleDaysText;
        bool soon;
    };
    // The monthly one started on the 31st and comes next on 31 March, 26 days ahead. Soon covers
    // today up to 3 days ahead: the 8th counts, the 9th does not, and past days do not either.
    // With past days off, the couple book puts the date in place of the day count.
    const Case cases[] = {
        {u"midAutumn"_s, u"农历八月十五"_s, u"还有 196 天"_s, u"2024年9月17日"_s, u"还有 196 天"_s, false},
        // Without the lunar labels a yearly lunar milestone names the solar day it falls on next.
        {u"yearlyLunar"_s, u"农历八月十五 · 每年"_s, u"还有 196 天"_s, u"2024年9月17日 · 每年"_s, u"还有 196 天"_s,
         false},
        {u"monthly"_s, u"每月31号 · 每月"_s, u"还有 26 天"_s, u"每月31号 · 每月"_s, u"还有 26 天"_s, false},
        {u"threeDays"_s, u"2024年3月8日"_s, u"还有 3 天"_s, u"2024年3月8日"_s, u"还有 3 天"_s, true},
        {u"fourDays"_s, u"2024年3月9日"_s, u"还有 4 天"_s, u"2024年3月9日"_s, u"还有 4 天"_s, false},
        {u"today"_s, u"2024年3月5日"_s, u"今天"_s, u"2024年3月5日"_s, u"今天"_s, true},
        {u"past"_s, u"2024年2月24日"_s, u"已过 10 天"_s, u"2024年2月24日"_s, u"2024年2月24日"_s, false},
        {u"plusOne"_s, u"2024年2月24日"_s, u"已过 11 天"_s, u"2024年2月24日"_s, u"2024年2月24日"_s, false},
    };
    for (const Case& c : cases) {
        const std::string id = c.id.toStdString();
        EXPECT_EQ(cell(journal.pageRows(), c.id, MilestoneBookRowModel::DateLineRole).toString(), c.dateLine) << id;
        EXPECT_EQ(cell(journal.pageRows(), c.id, MilestoneBookRowModel::DaysTextRole).toString(), c.daysText) << id;
        EXPECT_EQ(cell(couple.pageRows(), c.id, MilestoneBookRowModel::DateLineRole).toString(), c.coupleDateLine)
            << id;
        EXPECT_EQ(cell(couple.pageRows(), c.id, MilestoneBookRowModel::DaysTextRole).toString(), c.coupleDaysText)
            << id;
        EXPECT_EQ(cell(journal.pageRows(), c.id, MilestoneBookRowModel::SoonRole).toBool(), c.soon) << id;
    }
}

TEST_F(MilestoneBookTest, TheCardShowsFeaturedMilestonesUpToItsCount)
{
    // Builds count featured milestones followed by notFeaturedCount others, on consecutive days
    // from 1 April 2024. The total must stay within 30, or the dates run past the end of April and
    // become invalid.
    const auto days = [](int count, int notFeaturedCount) {
        QList<Milestone> milestones;
        for (int i = 0; i < count + notFeaturedCount; ++i) {
            const Milestone m
                = milestone(u"m%1"_s.arg(i, 2, 10, QChar(u'0')), QDate(2024, 4, 1 + i).toString(Qt::ISODate));
            milestones.append(i < count ? m : notFeatured(m));
        }
        return milestones;
    };
    struct Case {
        QList<Milestone> milestones;
        int count;
        int rows;
        bool showsAll;
        QString note;
    };
    // The link to the full book appears as soon as the card leaves something out, either over the
    // count (12 at 10) or not featured (10 plus 3 at 10). Four milestones, none of them featured,
    // give an empty card whose note points to the full book instead of inviting a first entry.
    const Case cases[] = {
        {days(12, 0), 10, 10, true, QString()},
        {days(10, 3), 10, 10, true, QString()},
        {days(5, 0), 10, 5, false, QString()},
        {days(5, 0), 3, 3, true, QString()},
        {days(0, 4), 10, 0, true, u"条目都设为不外显了，点「查看全部」查看"_s},
        {{}, 10, 0, false, u"记下生日、纪念日和重要的日子，一起倒数"_s},
    };
    for (const Case& c : cases) {
        journal.setCollapsedCount(c.count);
        seed(c.milestones);
        const std::string name = std::to_string(c.milestones.size()) + " at " + std::to_string(c.count);
        EXPECT_EQ(journal.cardRows()->count(), c.rows) << name;
        EXPECT_EQ(journal.cardShowsAll(), c.showsAll) << name;
        EXPECT_EQ(journal.cardNote(), c.note) << name;
    }
}

TEST_F(MilestoneBookTest, SettingsWriteTheirOwnBooksPreferences)
{
    journal.setLunarLabels(false);
    journal.setPastDays(false);
    // The setter takes a fraction but stores a whole number of at least 1: 2.6 becomes 3 and 0.2
    // becomes 1.
    couple.setCollapsedCount(2.6);
    journal.setCollapsedCount(0.2);
    EXPECT_FALSE(uiPrefs.bookLunar());
    EXPECT_FALSE(uiPrefs.bookPastDays());
    EXPECT_TRUE(uiPrefs.cBookLunar());
    EXPECT_TRUE(uiPrefs.cBookPastDays());
    EXPECT_EQ(uiPrefs.cBookCollapsedCount(), 3);
    EXPECT_EQ(uiPrefs.bookCollapsedCount(), 1);
    // The upper end is 20, and a NaN afterwards leaves that 20 in place.
    journal.setCollapsedCount(99);
    EXPECT_EQ(journal.collapsedCount(), 20);
    journal.setCollapsedCount(qQNaN());
    EXPECT_EQ(journal.collapsedCount(), 20);
    EXPECT_FALSE(journal.lunarLabels());
    EXPECT_TRUE(couple.lunarLabels());

    // The couple book is titled by its shared name; the days tab's book always "倒数本".
    EXPECT_EQ(couple.title(), u"倒数本"_s);
    // The name is written straight into the sync service, so listeners are told by hand; until a
    // name is set the couple book shows the default title.
    sync.coupleBookName = u"我们的日子"_s;
    sync.notifyListeners();
    EXPECT_EQ(couple.title(), u"我们的日子"_s);
    EXPECT_EQ(journal.title(), u"倒数本"_s);

    // A blank name is not sent.
    EXPECT_FALSE(couple.rename(u"   "_s));
    EXPECT_EQ(sync.coupleBookName, u"我们的日子"_s);
}

// The row toggles the pin on a copy of what the store holds now, so a change that arrived since
// the row was built (a sync, another sheet) is kept.
TEST_F(MilestoneBookTest, PinningStoresAChangedCopyOfTheStoredRecord)
{
    seed({milestone(u"a"_s, u"2024-03-20"_s), milestone(u"b"_s, u"2024-03-10"_s)});
    // Renames the record behind the row, so a toggle working from an older copy would bring the
    // old title back.
    Milestone renamed = *store->milestoneById(u"a"_s);
    renamed.title = u"改过的名字"_s;
    store->replaceMilestone(renamed);

    journal.togglePin(u"a"_s);
    const Milestone stored = *store->milestoneById(u"a"_s);
    EXPECT_TRUE(stored.pinned);
    EXPECT_EQ(stored.title, u"改过的名字"_s);
    EXPECT_EQ(column(journal.pageRows(), MilestoneBookRowModel::HeadlineRole),
              (QStringList{u"改过的名字 · 置顶"_s, u"b"_s}));
    journal.togglePin(u"a"_s);
    EXPECT_FALSE(store->milestoneById(u"a"_s)->pinned);
    journal.togglePin(u"gone"_s);
    // Two taps for the two real toggles; the unknown id changes nothing and is silent.
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));

    journal.burnBegins();
    journal.remove(u"b"_s);
    EXPECT_FALSE(store->milestoneById(u"b"_s));
    EXPECT_EQ(journal.pageRows()->milestoneIds(), QStringList{u"a"_s});
}

TEST_F(MilestoneBookTest, CountdownsAndSectionsCountFromTheNewDay)
{
    seed({milestone(u"trip"_s, u"2024-03-08"_s), milestone(u"party"_s, u"2024-03-06"_s)});
    // The same books live through all the turns, so startAt() first puts the day back, and the
    // ASSERT proves that the rows followed it before the turn is tried.
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        days.startAt(turn.before);
        ASSERT_EQ(cell(journal.pageRows(), u"trip"_s, MilestoneBookRowModel::DaysLabelRole).toString(), u"还有 3 天"_s);
        turn.turn(days);

        // The expected count comes from the day the turn lands on: 2 days left after a turn to 6
        // March, 1 after a turn to the 7th.
        const qint64 left = turn.after.daysTo(QDate(2024, 3, 8));
        EXPECT_EQ(cell(journal.pageRows(), u"trip"_s, MilestoneBookRowModel::DaysLabelRole).toString(),
                  u"还有 %1 天"_s.arg(left))
            << turn.name;
        EXPECT_EQ(cell(journal.cardRows(), u"trip"_s, MilestoneBookRowModel::DaysLabelRole).toString(),
                  u"还有 %1 天"_s.arg(left))
            << turn.name;
        // This milestone lies on 6 March, so a turn to that day makes it today and a turn to the
        // 7th puts it one day in the past.
        EXPECT_EQ(cell(journal.pageRows(), u"party"_s, MilestoneBookRowModel::DaysLabelRole).toString(),
                  turn.after == QDate(2024, 3, 6) ? u"今天"_s : u"已过 1 天"_s)
            << turn.name;
    }
}
