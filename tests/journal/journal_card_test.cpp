/*
 * Checks what a journal card becomes when it leaves the app: its plain text, subject, date, file
 * name and folder, and the notices that saving and sharing give. The text functions are compared
 * with a table of cards. For the page itself, RecordingShare takes the place of the desktop's
 * share, and each coroutine is run to its end with QCoro::waitFor before its notices are read.
 */
#include "journal/journal_card.h"
#include "journal/journal_card_share.h"

#include "platform/desktop_share.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// Records what was shared; answers as told.
struct RecordingShare final : DesktopShare {
    // Installs itself for as long as it lives. The destructor sets the current share to null and
    // not to an earlier one, so two of these must not overlap.
    RecordingShare() { DesktopShare::setCurrent(this); }
    ~RecordingShare() override { DesktopShare::setCurrent(nullptr); }

    QCoro::Task<ShareOutcome> shareFile(QString path, QString mimeType) override
    {
        files << path + u' ' + mimeType;
        co_return ShareOutcome{ShareRoute::portal, {}};
    }
    QCoro::Task<ShareOutcome> shareText(QString text, QString subject) override
    {
        texts << subject + u'|' + text;
        co_return textAnswer;
    }

    QStringList files;
    QStringList texts;
    // Read on each call to shareText, so a test can change the answer between two shares.
    ShareOutcome textAnswer{ShareRoute::clipboard, {}};
};

} // namespace

TEST(JournalCardText, ThePlainTextCarriesTitleTextMoodAndTheClosingLine)
{
    struct Case {
        const char* name;
        JournalCardContent card;
        QString text;
        QString subject;
    };
    const Case cases[] = {
        {"everything",
         {QDate(2026, 9, 4), u" 开学 "_s, u"\n第一天上课。\n"_s, Mood::good, u"晴"_s},
         u"开学\n\n第一天上课。\n\n心情：元气满满\n\n—— 来自 Veyra"_s,
         u"开学"_s},
        {"a title and a mood, no text",
         {QDate(2026, 9, 4), u"开学"_s, u"  "_s, Mood::calm, {}},
         u"开学\n\n心情：平静安稳\n\n—— 来自 Veyra"_s,
         u"开学"_s},
        {"no title",
         {QDate(2026, 9, 4), u""_s, u"只有正文"_s, std::nullopt, {}},
         u"我的日记\n\n只有正文\n\n—— 来自 Veyra"_s,
         u"我的日记"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journalCardPlainText(c.card), c.text) << c.name;
        EXPECT_EQ(journalCardSubject(c.card), c.subject) << c.name;
    }
    EXPECT_EQ(journalCardDate(QDate(2026, 9, 4)), u"2026年9月4日"_s);
    EXPECT_EQ(journalCardFileName(QDate(2026, 9, 4)), u"veyra_diary_2026-09-04.png"_s);
}

TEST(JournalCardText, SavedCardsGoToTheDesktopsPicturesFolder)
{
    QTemporaryDir home;
    // The environment belongs to the whole process, so the old values are put back at the end for
    // the tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    // QFile::open creates the file but not its folder.
    QDir(home.path()).mkpath(u"config"_s);
    QFile dirs(home.filePath(u"config/user-dirs.dirs"_s));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // Closing flushes the line to disk, where journalCardFolder() can read it.
    dirs.close();

    EXPECT_EQ(journalCardFolder(), home.filePath(u"Bilder/Veyra"_s));

    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(JournalCardShareTest, ACardThatCannotBeDrawnIsNotSavedAndIsSharedAsText)
{
    RecordingShare share;
    JournalCardShare page;
    page.setDay(u"2026-09-04"_s);
    page.setTitle(u"开学"_s);
    page.setMood(u"good"_s);
    QSignalSpy notices(&page, &JournalCardShare::notice);

    // The page was given a day, a title and a mood but nothing to draw, so the save ends in a
    // notice and leaves busy() false.
    QCoro::waitFor(page.saveImage());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"保存失败：卡片还没有显示"_s);
    EXPECT_FALSE(page.busy());

    QCoro::waitFor(page.shareImage());
    EXPECT_TRUE(share.files.isEmpty());
    EXPECT_EQ(share.texts, QStringList{u"开学|开学\n\n心情：元气满满\n\n—— 来自 Veyra"_s});
    EXPECT_EQ(notices.last()[0].toString(), u"日记文字已复制到剪贴板"_s);

    // The same fallback to text, now with a share that fails: the reason it returns is put into
    // the notice.
    share.textAnswer = {ShareRoute::failed, u"没有剪贴板"_s};
    QCoro::waitFor(page.shareImage());
    EXPECT_EQ(notices.last()[0].toString(), u"分享失败：没有剪贴板"_s);
    EXPECT_FALSE(page.busy());
}
