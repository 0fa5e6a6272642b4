// The anniversary card of the couple overview: which milestones it lists, how each line reads,
// the counts beside and under them, and renaming the book.

#include "couple/anniversary_card_controller.h"
#include "data/prefs/ui_prefs.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
Milestone milestone(const QString& id, const QString& date, const QString& repeat = u"none"_s)
{
    // The title repeats the id, so tests can tell the listed rows apart by id. The featured flag
    // keeps its default, and the count test relies on that default being true: there, the one
    // milestone that must stay off the card clears it.
    return Milestone{.id = id, .title = id, .date = date, .color = u"3E6B4F"_s, .repeat = repeat, .icon = u"cake"_s};
}

class AnniversaryCardTest : public StoreFixture {
protected:
    // The card gets all its sources here, with the preferences already loaded, so a test body just
    // changes data and reads the result.
    AnniversaryCardTest()
    {
        uiPrefs.load();
        card.setStore(store.get());
        card.setSync(&sync);
        card.setPrefs(&uiPrefs);
    }

    // Replaces both sides' milestones in one go, so a test can call it again to start over. The
    // partner is named 小雨, the name expected in the partner's titles.
    void seed(QList<Milestone> own, QList<Milestone> partners = {})
    {
        pairWith(sync, {.milestones = std::move(partners)}, u"小雨"_s, false);
        store->mutableData().milestones = std::move(own);
        // The list was written straight into the data, so the change is announced by hand, first
        // for the store and then for the sync service.
        store->_changed();
        sync.notifyListeners();
    }

    // Reads one role from top to bottom in the card's own order, so comparing with a list checks
    // the order too. Values become strings: a bool reads "true" or "false".
    [[nodiscard]] QStringList column(AnniversaryLineModel::Role role) const
    {
        QStringList values;
        // The cast is there just to reach lines() from a const method; the loop below reads the
        // model and changes nothing.
        AnniversaryLineModel* lines = const_cast<AnniversaryCardController&>(card).lines();
        for (int row = 0; row < lines->rowCount(); ++row)
            values.append(lines->data(lines->index(row), role).toString());
        return values;
    }

    // The order of these members matters. sync is built from secrets, the card is given the
    // addresses of sync and uiPrefs, and the tester needs the card's model. Destruction runs in
    // reverse, so the card goes before the objects it was pointed at.
    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    UiPrefs uiPrefs{*prefs};
    AnniversaryCardController card;
    // Follows the model through all the changes of a test. In Fatal mode a broken model contract,
    // such as rows vanishing without their signals, ends the program instead of failing one
    // expectation.
    QAbstractItemModelTester tester{card.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(AnniversaryCardTest, FeaturedMilestonesUpToTheCountAndWhatIsLeftOut)
{
    QList<Milestone> own;
    // Both numbers are padded to two digits: i = 0 gives m00 on 2024-04-01 and i = 11 gives m11 on
    // 2024-04-12.
    for (int i = 0; i < 12; ++i)
        own.append(milestone(u"m%1"_s.arg(i, 2, 10, QChar(u'0')), u"2024-04-%1"_s.arg(i + 1, 2, 10, QChar(u'0'))));
    // Its date is nearer than all the others, so if the card listed it, it would stand first in
    // place of m00.
    Milestone quiet = milestone(u"quiet"_s, u"2024-03-20"_s);
    quiet.featured = false;
    own.append(quiet);
    uiPrefs.setCBookCollapsedCount(10);
    seed(own);

    EXPECT_EQ(card.lines()->rowCount(), 10);
    EXPECT_EQ(column(AnniversaryLineModel::TitleRole).first(), u"m00"_s);
    EXPECT_EQ(card.countText(), u"13 条"_s) << "the count holds every milestone, not only the featured";
    // Twelve featured less the ten shown leaves 2. Counting the quiet one as well would give 3.
    EXPECT_EQ(card.moreText(), u"还有 2 条 · 点开查看"_s);

    // The preference alone changes here, without a new seed: the card has to rebuild its lines
    // from that. All twelve featured ones now fit, and the quiet one does not bring the text back.
    uiPrefs.setCBookCollapsedCount(12);
    EXPECT_EQ(card.lines()->rowCount(), 12);
    EXPECT_EQ(card.moreText(), QString());

    // At first every milestone is featured and fewer than the count: nothing is left out.
    seed({milestone(u"a"_s, u"2024-04-01"_s)});
    EXPECT_EQ(card.countText(), u"1 条"_s);
    EXPECT_EQ(card.moreText(), QString());

    seed({});
    EXPECT_EQ(card.lines()->rowCount(), 0);
    EXPECT_EQ(card.countText(), u"0 条"_s);
}

// The engine hears of the own milestones only when it syncs; the card follows each edit at once.
TEST_F(AnniversaryCardTest, FollowsTheOwnMilestonesAsTheyAreEdited)
{
    seed({});
    const Milestone added = store->addMilestone(QDate(2024, 3, 10), u"生日"_s);
    EXPECT_EQ(column(AnniversaryLineModel::TitleRole), QStringList{u"生日"_s});
    EXPECT_EQ(card.countText(), u"1 条"_s);

    // This is a copy, so the store keeps the old title until replaceMilestone hands the new one
    // over. The id stays the same, which is why the card still has a single line.
    Milestone renamed = *store->milestoneById(added.id);
    renamed.title = u"她的生日"_s;
    store->replaceMilestone(renamed);
    EXPECT_EQ(column(AnniversaryLineModel::TitleRole), QStringList{u"她的生日"_s});

    store->deleteMilestone(added.id);
    EXPECT_EQ(card.lines()->rowCount(), 0);
    EXPECT_EQ(card.countText(), u"0 条"_s);
}

TEST_F(AnniversaryCardTest, ThePartnersMilestonesCarryTheirNameAndLeaveWithTheSwitch)
{
    seed({milestone(u"mine"_s, u"2024-03-10"_s)}, {milestone(u"hers"_s, u"2024-03-08"_s)});
    // 8 March comes before 10 March, so the partner's line is first. The extra parentheses keep
    // the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(column(AnniversaryLineModel::TitleRole), (QStringList{u"hers · 小雨 添加"_s, u"mine"_s}));
    EXPECT_EQ(column(AnniversaryLineModel::FromPartnerRole), (QStringList{u"true"_s, u"false"_s}));
    EXPECT_EQ(card.countText(), u"2 条"_s);

    // Unlike a milestone that is merely not featured, a hidden partner's milestone also leaves the
    // count.
    uiPrefs.setCBookHidePartner(true);
    EXPECT_EQ(column(AnniversaryLineModel::TitleRole), QStringList{u"mine"_s});
    EXPECT_EQ(card.countText(), u"1 条"_s);
}

TEST_F(AnniversaryCardTest, ThePartnersLinesAreMarkedOnlyWhileNothingProvesItsSnapshot)
{
    for (const auto& [verified, marked] : partnerProofs) {
        seed({milestone(u"mine"_s, u"2024-03-10"_s)}, {milestone(u"hers"_s, u"2024-03-08"_s)});
        provePartner(sync, verified);
        // The mark depends on the proof for the partner's line alone; the own line stays unmarked
        // in each pass.
        EXPECT_EQ(column(AnniversaryLineModel::UnverifiedRole), (QStringList{QVariant(marked).toString(), u"false"_s}))
            << "verified " << verified;
    }
}

TEST_F(AnniversaryCardTest, EachLineReadsItsCountdown)
{
    const QDate day(2024, 3, 5);
    // The date line comes from the lunar fields: month 2 and day 8 read 二月初八, although the stored
    // date is 15 February.
    Milestone lunarBirthday = milestone(u"农历生日"_s, u"2000-02-15"_s, u"year"_s);
    lunarBirthday.lunar = true;
    lunarBirthday.lunarMonth = 2;
    lunarBirthday.lunarDay = 8;
    // Lines stand out up to three days ahead, hence the pair of cases at three and four days. The
    // yearly one fell on 1 March, four days ago, so its next turn is 1 March 2025: 365 - 4 = 361
    // days.
    const struct Case {
        const char* name;
        Milestone milestone;
        bool lunarLabels;
        bool pastDays;
        QString number;
        QString unit;
        bool plain;
        bool highlighted;
        QString dateLine;
    } cases[] = {
        {"today", milestone(u"t"_s, u"2024-03-05"_s), true, true, u"今天"_s, {}, false, true, u"2024年3月5日"_s},
        {"in three days", milestone(u"t"_s, u"2024-03-08"_s), true, true, u"3"_s, u"天后"_s, false, true,
         u"2024年3月8日"_s},
        {"in four days", milestone(u"t"_s, u"2024-03-09"_s), true, true, u"4"_s, u"天后"_s, false, false,
         u"2024年3月9日"_s},
        {"past, days counted", milestone(u"t"_s, u"2024-03-01"_s), true, true, u"4"_s, u"天前"_s, false, false,
         u"2024年3月1日"_s},
        {"past, days not counted",
         milestone(u"t"_s, u"2024-03-01"_s),
         true,
         false,
         {},
         {},
         true,
         false,
         u"2024年3月1日"_s},
        {"a yearly one is never past", milestone(u"t"_s, u"2020-03-01"_s, u"year"_s), true, false, u"361"_s, u"天后"_s,
         false, false, u"每年3月1日 · 每年"_s},
        {"weekly", milestone(u"t"_s, u"2024-03-07"_s, u"week"_s), true, true, u"2"_s, u"天后"_s, false, true,
         u"每周星期四 · 每周"_s},
        {"lunar with lunar labels", lunarBirthday, true, true, {}, {}, false, false, u"农历二月初八 · 每年"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The day is passed in, so these cases depend on neither the clock nor seeded data.
        const AnniversaryLine line
            = AnniversaryCardController::lineFor(c.milestone, false, day, u"小雨"_s, c.lunarLabels, c.pastDays);
        // The lunar case gives no number yet is not plain, so its countdown goes unchecked. A
        // plain line must really have an empty number and unit, so that one is compared.
        if (!c.number.isEmpty() || c.plain) {
            EXPECT_EQ(line.number, c.number);
            EXPECT_EQ(line.unit, c.unit);
        }
        EXPECT_EQ(line.plain, c.plain);
        EXPECT_EQ(line.highlighted, c.highlighted);
        EXPECT_EQ(line.dateLine, c.dateLine);
        EXPECT_EQ(line.icon.isEmpty(), false);
    }
}

// Left open overnight, the card counts from the new day: the numbers change, a milestone that
// came within three days stands out, and one gone by counts its days since.
TEST_F(AnniversaryCardTest, TheCountdownsCountFromTheNewDay)
{
    // Without this, the party would lose its number once it is past, and the "1天前" expected below
    // could not appear.
    uiPrefs.setCBookPastDays(true);
    seed({milestone(u"trip"_s, u"2024-03-09"_s), milestone(u"party"_s, u"2024-03-06"_s)});
    // "title number unit", with " !" while it stands out.
    const auto countdowns = [this] {
        QStringList lines;
        const QStringList titles = column(AnniversaryLineModel::TitleRole);
        const QStringList numbers = column(AnniversaryLineModel::NumberRole);
        const QStringList units = column(AnniversaryLineModel::UnitRole);
        const QStringList highlighted = column(AnniversaryLineModel::HighlightedRole);
        for (qsizetype i = 0; i < titles.size(); ++i)
            lines.append(titles[i] + u" "_s + numbers[i] + units[i] + (highlighted[i] == u"true"_s ? u" !"_s : u""_s));
        // Sorted by text, so the expectations hold whatever order the card gives the lines after
        // the day has turned.
        lines.sort();
        return lines;
    };
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        days.startAt(turn.before);
        ASSERT_EQ(countdowns(), (QStringList{u"party 1天后 !"_s, u"trip 4天后"_s}));
        turn.turn(days);

        // From 6 March the party is today and the trip 9 - 6 = 3 days off. The other branch
        // expects the counts of 7 March: one day since the party, two until the trip.
        const QStringList expected = turn.after == QDate(2024, 3, 6) ? QStringList{u"party 今天 !"_s, u"trip 3天后 !"_s}
                                                                     : QStringList{u"party 1天前"_s, u"trip 2天后 !"_s};
        EXPECT_EQ(countdowns(), expected);
    }
}

TEST_F(AnniversaryCardTest, TheTitleIsTheSharedNameAndBlanksRenameNothing)
{
    seed({});
    EXPECT_EQ(card.title(), u"纪念日"_s);
    sync.coupleBookName = u"我们的日子"_s;
    sync.notifyListeners();
    EXPECT_EQ(card.title(), u"我们的日子"_s);
    // A name of spaces is refused with false, and the shared name set above must survive it.
    EXPECT_FALSE(card.rename(u"   "_s));
    EXPECT_EQ(sync.coupleBookName, u"我们的日子"_s);
}
