/*
 * Checks how a main window's placement is chosen, saved and restored through a small text file.
 * Each test gets its own temporary folder, so a test that writes no file behaves as a first start.
 * Placing reads the saved text or falls back to a centred rectangle, and saving writes the normal
 * rectangle with a maximised flag. The program has its own main because windows and screens need a
 * QGuiApplication that outlives the tests.
 */
#include "runner/main_window_frame.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

class MainWindowFrameTest : public ::testing::Test {
protected:
    // The expected rectangles hold only for this screen: 1200 by 800 is centred at (1920 - 1200) /
    // 2 = 360 and (1080 - 800) / 2 = 140.
    void SetUp() override { ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1920, 1080)); }

    [[nodiscard]] QString path() const { return folder.filePath(u"window.ini"_s); }
    void writePlacement(const QByteArray& text) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    [[nodiscard]] QByteArray savedPlacement() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

TEST_F(MainWindowFrameTest, TheFirstStartIsCentredAtItsFirstSizeAndNeverSmallerThanItsMinimum)
{
    QWindow window;
    MainWindowFrame frame(window, path());
    frame.place();
    EXPECT_EQ(window.geometry(), QRect(360, 140, 1200, 800));
    EXPECT_EQ(window.minimumSize(), QSize(900, 640));
}

TEST_F(MainWindowFrameTest, APlacementIsRestoredOnlyWhenReadableAndOnAScreen)
{
    const QRect centred(360, 140, 1200, 800);
    // The text holds x, y, width, height and a maximised flag. A space before a comma is accepted.
    // The last case ends at x = -5000 + 1000 = -4000, left of the screen, so it is dropped for the
    // centred rectangle.
    struct Case {
        const char* name;
        QByteArray file;
        QRect expected;
        bool maximised;
    } const cases[] = {
        {"as saved", "100,80,1000,700,0", QRect(100, 80, 1000, 700), false},
        {"maximised", "100 ,200,1300,700,1", QRect(100, 200, 1300, 700), true},
        {"only four numbers", "100,80,1000,700", centred, false},
        {"not numbers", "wide", centred, false},
        {"off every screen", "-5000,80,1000,700,0", centred, false},
    };
    for (const Case& c : cases) {
        writePlacement(c.file);
        QWindow window;
        MainWindowFrame frame(window, path());
        frame.place();
        // Asks the frame and not the window, as a maximised window's own geometry need not be the
        // saved rectangle.
        EXPECT_EQ(frame.normalGeometry(), c.expected) << c.name;
        EXPECT_EQ(window.windowStates().testFlag(Qt::WindowMaximized), c.maximised) << c.name;
    }
}

TEST_F(MainWindowFrameTest, SavingKeepsTheNormalRectangleOfAMaximisedWindow)
{
    {
        QWindow window;
        MainWindowFrame frame(window, path());
        frame.place();
        window.setGeometry(120, 80, 1400, 900);
        window.showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.normalGeometry() == QRect(120, 80, 1400, 900); }, 30000));
        ASSERT_TRUE(frame.save());
        EXPECT_EQ(savedPlacement(), "120,80,1400,900,0");

        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowStates() == Qt::WindowMaximized; }, 30000));
        // Lets geometry events that come with maximising reach the frame before saving, so the
        // check shows that they do not replace the normal rectangle.
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame.save());
        EXPECT_EQ(savedPlacement(), "120,80,1400,900,1");
    }
    QWindow next;
    MainWindowFrame frame(next, path());
    frame.place();
    EXPECT_EQ(frame.normalGeometry(), QRect(120, 80, 1400, 900));
    EXPECT_TRUE(next.windowStates().testFlag(Qt::WindowMaximized));
}

TEST_F(MainWindowFrameTest, AnUnwritableFolderSavesNothingAndSaysSo)
{
    QWindow window;
    // Folders cannot be created under /proc, even by root, so the save fails whoever runs the
    // test.
    MainWindowFrame frame(window, u"/proc/veyra-nowhere/window.ini"_s);
    frame.place();
    EXPECT_FALSE(frame.save());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
