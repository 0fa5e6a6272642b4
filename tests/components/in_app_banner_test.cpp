/*
 * Checks the life of banners shown inside the application: four seconds on show, then 350 ms of
 * sliding out, then the row is removed. A tap or a newer banner starts the slide early. Rows are
 * read through the model's roles, and time moves only through manual timers. The model must be
 * hosted before it accepts a banner, which the fixture sees to.
 */
#include "components/in_app_banner_model.h"

#include "support/manual_timers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

class InAppBannerTest : public ::testing::Test {
protected:
    InAppBannerTest() { banners.setHosted(true); }

    [[nodiscard]] QVariant at(int row, InAppBannerModel::Role role) const { return banners.index(row).data(role); }
    // Taps name a banner by this id and not by its row, because rows move up when an older banner
    // leaves.
    [[nodiscard]] int idAt(int row) const { return at(row, InAppBannerModel::BannerIdRole).toInt(); }
    [[nodiscard]] bool closingAt(int row) const { return at(row, InAppBannerModel::ClosingRole).toBool(); }

    void show(const QString& title)
    {
        // The title is the last argument, after the tap action. The action records the title, so
        // the list shows which banners were tapped and how often.
        banners.show(
            QString(), u"想你了"_s, [this, title] { tapped.append(title); }, title);
    }

    test::ManualTimers timers;
    InAppBannerModel banners{timers};
    QStringList tapped;
};

} // namespace

TEST_F(InAppBannerTest, ABannerShowsFourSecondsAndSlidesOutOnItsOwn)
{
    // The slide begins exactly at 4000 ms and the row goes at 4000 + 350 = 4350 ms. The closing
    // value of the last step is not read, as no row is left.
    const struct Step {
        std::chrono::milliseconds at;
        int rows;
        bool closing;
    } steps[] = {{0ms, 1, false}, {3999ms, 1, false}, {4000ms, 1, true}, {4349ms, 1, true}, {4350ms, 0, false}};
    show(u"TA 的留言"_s);
    EXPECT_EQ(at(0, InAppBannerModel::TitleRole), u"TA 的留言"_s);
    EXPECT_EQ(at(0, InAppBannerModel::BodyRole), u"想你了"_s);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.count());
        timers.advance(step.at - std::chrono::milliseconds(timers.nowMs()));
        ASSERT_EQ(banners.rowCount(), step.rows);
        if (step.rows) {
            EXPECT_EQ(closingAt(0), step.closing);
        }
    }
    EXPECT_TRUE(tapped.isEmpty()); // closing on its own never runs the tap action
    // Once the row is gone, no timer of the banner may still be waiting.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(InAppBannerTest, ATapClosesTheBannerAndRunsItsActionOnce)
{
    show(u"留言"_s);
    timers.advance(1000ms);
    const int id = idAt(0);
    banners.tap(id);
    EXPECT_EQ(tapped, QStringList{u"留言"_s});
    EXPECT_TRUE(closingAt(0));

    banners.tap(id); // a second tap while it slides out
    timers.advance(350ms);
    EXPECT_EQ(banners.rowCount(), 0);
    banners.tap(id); // and after it is gone
    // Moves past the four seconds the banner would have had, so a timer left over from before the
    // tap would fire here.
    timers.advance(5000ms);
    EXPECT_EQ(tapped, QStringList{u"留言"_s});
}

TEST_F(InAppBannerTest, ANewBannerSlidesTheShownOneOut)
{
    show(u"一"_s);
    timers.advance(2000ms);
    // Shown at 2000 ms, so the first banner is gone at 2350 and this one begins to close at 6000.
    // The steps below add up to that: 350 + 3649 + 1 = 4000.
    show(u"二"_s);
    ASSERT_EQ(banners.rowCount(), 2);
    EXPECT_TRUE(closingAt(0));
    EXPECT_FALSE(closingAt(1));
    EXPECT_EQ(at(1, InAppBannerModel::TitleRole), u"二"_s);

    timers.advance(350ms);
    ASSERT_EQ(banners.rowCount(), 1);
    EXPECT_EQ(at(0, InAppBannerModel::TitleRole), u"二"_s);
    timers.advance(3649ms); // the second banner keeps its own four seconds
    EXPECT_FALSE(closingAt(0));
    timers.advance(1ms);
    EXPECT_TRUE(closingAt(0));
    EXPECT_TRUE(tapped.isEmpty());
}

TEST_F(InAppBannerTest, TheAvatarShowsAHeartAPictureOrAPlainCircle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(u"avatar.png"_s);
    QFile file(picture);
    // Opening for writing creates an empty file. That is enough for the picture case, so the
    // choice rests on the file being there and not on its contents.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct Case {
        QString path;
        InAppBannerModel::Avatar avatar;
        QString shownPath;
    } cases[] = {
        {QString(), InAppBannerModel::Avatar::Heart, QString()},
        {picture, InAppBannerModel::Avatar::Picture, picture},
        {folder.filePath(u"gone.png"_s), InAppBannerModel::Avatar::Plain, QString()},
        {folder.path(), InAppBannerModel::Avatar::Plain, QString()}, // a folder is no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        banners.show(c.path, u"正文"_s, std::function<void()>(), u"标题"_s);
        // Time stands still in this loop, so earlier banners are still sliding out above; the new
        // one is the last row.
        const int newest = banners.rowCount() - 1;
        EXPECT_EQ(at(newest, InAppBannerModel::AvatarRole).toInt(), int(c.avatar));
        EXPECT_EQ(at(newest, InAppBannerModel::AvatarPathRole).toString(), c.shownPath);
    }
}

// Does not use the fixture, whose constructor would already host the model.
TEST(InAppBannerHosting, WithoutAHostNothingIsShown)
{
    test::ManualTimers timers;
    InAppBannerModel banners(timers);
    banners.show(QString(), u"正文"_s, std::function<void()>(), u"标题"_s);
    EXPECT_EQ(banners.rowCount(), 0);

    showInAppBanner(QString(), u"正文"_s, nullptr, u"标题"_s); // no current model: a no-op
    InAppBannerModel::setCurrent(&banners);
    banners.setHosted(true);
    showInAppBanner(QString(), u"正文"_s, nullptr, u"标题"_s);
    // One row and not two: the banner shown before hosting was dropped, not kept for later.
    EXPECT_EQ(banners.rowCount(), 1);
    // Losing the host removes the banner at once, without the slide, and stops its timers.
    banners.setHosted(false);
    EXPECT_EQ(banners.rowCount(), 0);
    EXPECT_EQ(timers.activeCount(), 0);
    // The model is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    InAppBannerModel::setCurrent(nullptr);
}
