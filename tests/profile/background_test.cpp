// The background sheet's rules: which files count as the application's own copies, the picture
// copy (decoded, turned upright, scaled to the widest background, written as a real JPEG), and
// the sheet's choose / switch / transparency / reset against the preferences.

#include "profile/background_controller.h"
#include "profile/picture_copy.h"

#include "support/app_test_services.h"
#include "support/handed_in_files.h"
#include "support/qt_printers.h"
#include "support/recording_haptics.h"
#include "support/scoped_clock.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <limits>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The height is left open, so the width alone decides the scale: a 2400 x 4800 picture comes out
// 2160 x 4320, however tall that is.
constexpr QSize backgroundBounds(background_files::maxWidth, std::numeric_limits<int>::max());

// Hands the path back so that a case table can create its file in place. The failure check is an
// EXPECT because an ASSERT cannot return from a function with a value. The bytes are on disk once
// the local QFile is destroyed at the return.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// A picture of one colour saved in the format.
QString writePicture(const QString& path, QSize size, const char* format, QColor color = Qt::darkCyan)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Only a see-through colour gets an alpha channel; in RGB32 its transparency would be lost
    // before the writer saw it.
    QImage image(size, color.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(color);
    QImageWriter writer(path, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

// A JPEG stored sideways, as cameras write them: the pixels as taken and an Exif orientation tag
// (6: turn a quarter clockwise to view, 8: a quarter anticlockwise) that viewers apply.
QString writeTaggedJpeg(const QString& path, QSize stored, quint8 orientation)
{
    writePicture(path, stored, "jpeg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The 34 after the marker is the segment's length in big-endian order, counting itself but not
    // the two marker bytes: 2 for the length, 6 for "Exif" and its two zeros, 8 for the TIFF
    // header, 2 for the entry count, 12 for the entry and 4 for the closing offset. Adding an
    // entry means raising it by 12.
    const char exif[] = {'\xFF', '\xE1', 0,   34, 'E', 'x', 'i', 'f', 0,
                         0,      'I',    'I', 42, 0,   8,   0,   0,   0, // little-endian TIFF, first IFD at 8
                         1,      0,                                      // one entry
                         0x12,   0x01,   3,   0,  1,   0,   0,   0,   char(orientation),
                         0,      0,      0,       // Orientation, SHORT, 1 value
                         0,      0,      0,   0}; // no next IFD
    // Offset 2 is just behind the two bytes that start a JPEG, ahead of its other segments. The
    // length is passed because the block contains zero bytes, at which a plain C string would end.
    bytes.insert(2, exif, sizeof exif);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// What a copy turns out to be when decoded again, so a check does not rest on the file's name.
struct Written {
    QByteArray format;
    QSize size;
};

Written readBack(const QString& path)
{
    QImageReader reader(path);
    // The size is the one a viewer would show: a tag left in the copy would swap width and height
    // here. The format is asked for before read() takes the device past the header.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    return {format, reader.read().size()};
}

} // namespace

TEST(BackgroundFiles, OnlyTheOwnCopiesInTheFolderCount)
{
    QTemporaryDir root;
    const QString folder = root.filePath(u"documents"_s);
    // One byte of text is enough: ownership goes by name, place and kind of file, not by whether
    // the content is a picture.
    const QString own = writeFile(folder + u"/bg_1734567890123.jpg"_s, "x");
    const QString elsewhere = writeFile(root.filePath(u"pictures/bg_1734567890123.jpg"_s), "x");
    const QString photo = writeFile(folder + u"/holiday.jpg"_s, "x");
    const QString lettersInName = writeFile(folder + u"/bg_12a4.jpg"_s, "x");
    const QString png = writeFile(folder + u"/bg_17345.png"_s, "x");
    QDir().mkpath(folder + u"/bg_2.jpg"_s);
    QFile::link(elsewhere, folder + u"/bg_3.jpg"_s);

    // The second own path takes a detour through ".." and a doubled slash yet ends in the same
    // folder, so paths have to be compared by where they lead and not as text.
    struct Case {
        QString path;
        bool own;
    } const cases[] = {
        {own, true},
        {writeFile(folder + u"/bg_1734567890124.jpg"_s, "x").replace(u"/documents/"_s, u"/documents/../documents//"_s),
         true},
        {elsewhere, false},
        {photo, false},
        {lettersInName, false},
        {png, false},
        {folder + u"/bg_2.jpg"_s, false}, // a folder
        {folder + u"/bg_3.jpg"_s, false}, // a link to a file elsewhere
        {folder + u"/bg_4.jpg"_s, false}, // missing
        {folder, false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        // Ownership is asked before the deletion, since an own copy that is gone counts as
        // missing, and a missing file is not own.
        EXPECT_EQ(background_files::isOwn(c.path, folder), c.own) << c.path.toStdString();
        const bool existed = QFileInfo::exists(c.path);
        background_files::deleteIfOwn(c.path, folder);
        // An own copy must be gone, anything else must be as it was: the photo existed and still
        // does, while bg_4.jpg and the empty path did not exist before either.
        EXPECT_EQ(QFileInfo::exists(c.path), existed && !c.own) << c.path.toStdString();
    }
    // The link case could pass on the link alone; this makes sure its target outlived the deletion
    // attempts too.
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(background_files::pathFor(folder, 1734567890123), folder + u"/bg_1734567890123.jpg"_s);
}

TEST(PictureCopy, IsARealJpegUprightAndAtMostTheWidestBackground)
{
    QTemporaryDir root;
    const auto plain = [&](const char* name, QSize size, const char* format) {
        return writePicture(root.filePath(QString::fromLatin1(name)), size, format);
    };
    const auto tagged = [&](const char* name, QSize stored, quint8 orientation) {
        return writeTaggedJpeg(root.filePath(QString::fromLatin1(name)), stored, orientation);
    };
    // Shrinking keeps the proportions: 2400 x 1350 times 0.9 gives 2160 x 1215. The width is
    // measured after turning: 3600 x 2400 stands upright as 2400 x 3600 and shrinks to 2160 x
    // 3240. Measured before turning, the 3000 x 2000 pictures would be shrunk although they are
    // 2000 wide when upright.
    struct Case {
        const char* name;
        QString source;
        QSize written;
    } const cases[] = {
        {"wide bmp", plain("wide.bmp", {2400, 1350}, "bmp"), {2160, 1215}},
        {"small png kept", plain("small.png", {1200, 800}, "png"), {1200, 800}},
        {"exactly the widest bmp", plain("widest.bmp", {2160, 900}, "bmp"), {2160, 900}},
        {"tall", plain("tall.bmp", {2400, 4800}, "bmp"), {2160, 4320}},
        // Upright these are 2000 wide: nothing to shrink, only to turn.
        {"turned clockwise", tagged("cw.jpg", {3000, 2000}, 6), {2000, 3000}},
        {"turned anticlockwise", tagged("acw.jpg", {3000, 2000}, 8), {2000, 3000}},
        {"turned and shrunk", tagged("big.jpg", {3600, 2400}, 6), {2160, 3240}},
    };
    QDir().mkpath(root.filePath(u"out"_s));
    for (const Case& c : cases) {
        // The cases share one target, so from the second on the copy has to replace an existing
        // file. A failed write must end the test, or readBack would measure the previous case's
        // picture.
        const QString target = root.filePath(u"out/bg_1.jpg"_s);
        ASSERT_TRUE(writeJpegCopy(c.source, target, backgroundBounds)) << c.name;
        const Written written = readBack(target);
        EXPECT_EQ(written.format, "jpeg") << c.name;
        EXPECT_EQ(written.size, c.written) << c.name;
        // The copy is upright as it stands: no tag for a viewer to apply again.
        EXPECT_EQ(QImageReader(target).transformation(), QImageIOHandler::TransformationNone) << c.name;
    }
    // The counter-check: Qt does see the tag in the source, so the missing transformation on the
    // copies means something, and the source kept its tag.
    EXPECT_EQ(QImageReader(root.filePath(u"cw.jpg"_s)).transformation(), QImageIOHandler::TransformationRotate90);
}

TEST(PictureCopy, TransparentPartsTurnWhite)
{
    QTemporaryDir root;
    // The clear pixels are black underneath, so merely dropping the alpha would give a black
    // corner instead of a white one.
    const QString source = writePicture(root.filePath(u"clear.png"_s), {64, 64}, "png", QColor(0, 0, 0, 0));
    const QString target = root.filePath(u"bg_1.jpg"_s);
    ASSERT_TRUE(writeJpegCopy(source, target, backgroundBounds));
    const QColor corner = QImage(target).pixelColor(0, 0);
    // JPEG is lossy, hence a margin below the full 255.
    EXPECT_GT(corner.lightness(), 245);
}

TEST(PictureCopy, RefusesWhatItCannotReadAndLeavesTheTargetAlone)
{
    QTemporaryDir root;
    const QString target = writeFile(root.filePath(u"bg_1.jpg"_s), "the previous copy");
    // An indexed picture decodes at a byte a pixel: within Qt's own limit, but past ours.
    QImage huge(8200, 8200, QImage::Format_Indexed8);
    // The pixels are indexes into this table, so the fill with 0 needs an entry 0. The picture has
    // 67,240,000 pixels: about 64 MiB at one byte each, about 256 MiB at four.
    huge.setColorTable({qRgb(10, 20, 30)});
    huge.fill(0);
    const QString hugePath = root.filePath(u"huge.png"_s);
    ASSERT_TRUE(huge.save(hugePath));
    // Lets go of the pixels before the cases run; they work from the file.
    huge = QImage();

    struct Case {
        const char* name;
        QString source;
    } const cases[] = {
        {"text named as a picture", writeFile(root.filePath(u"notes.png"_s), "not a picture at all")},
        {"empty file", writeFile(root.filePath(u"empty.jpg"_s), {})},
        {"missing", root.filePath(u"missing.jpg"_s)},
        {"cut short", writeFile(root.filePath(u"cut.png"_s),
                                [&] {
                                    QFile whole(writePicture(root.filePath(u"whole.png"_s), {300, 300}, "png"));
                                    EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
                                    // Forty bytes hold the PNG signature (8) and the complete
                                    // header chunk (25), so the size of 300 x 300 can still be
                                    // read and the failure comes with the pixels. A check of the
                                    // header alone would accept this file.
                                    return whole.read(40);
                                }())},
        {"too many pixels", hugePath},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(writeJpegCopy(c.source, target, backgroundBounds)) << c.name;
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Read again after each refusal, so a case that emptied or replaced the earlier copy is
        // reported by name.
        EXPECT_EQ(kept.readAll(), "the previous copy") << c.name;
    }
}

namespace {

// Joins the controller to test preferences and a test store, with the picker's answers, the clock
// and the haptics under the test's control.
class BackgroundSheetTest : public ::testing::Test {
protected:
    BackgroundSheetTest()
    {
        controller.setPrefs(&services.uiPrefs);
        controller.setStore(&services.store);
    }

    [[nodiscard]] QString documents() const { return services.store.files().documentsDir(); }
    [[nodiscard]] QStringList ownCopies() const
    {
        return QDir(documents()).entryList({u"bg_*.jpg"_s}, QDir::Files, QDir::Name);
    }
    // Hands the picture in, asks for it and waits until the sheet has taken it.
    void pickPicture(const QStringList& paths)
    {
        // The answer has to be in place before pick() asks for it. An empty list stands for a
        // cancelled dialog.
        picker.handIn(paths);
        controller.pick();
        // Busy must be set by the time pick() returns; otherwise the wait below could end before
        // the work began. A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(controller.busy());
        ASSERT_TRUE(waitUntil([this] { return !controller.busy(); }));
    }
    QString picture(const QString& name, QSize size = {800, 600})
    {
        return writePicture(pictures.filePath(name), size, "png");
    }

    ScopedClock clock{shanghaiTime(2026, 12, 16, 9, 30)};
    RecordingHaptics haptics;
    HandedInFiles picker;
    QTemporaryDir pictures;
    AppTestServices services;
    // Declared last and so destroyed first, while the preferences and the store it points to still
    // exist.
    BackgroundController controller;
};

} // namespace

TEST_F(BackgroundSheetTest, WithoutAPictureOnlyTheChoiceIsOffered)
{
    EXPECT_FALSE(controller.present());
    EXPECT_FALSE(controller.shown());
    EXPECT_EQ(controller.subtitle(), u"从相册选择背景图"_s);
    // With no picture the switch has nothing to show: the preference stays off and no tap is felt.
    controller.setShown(true);
    EXPECT_FALSE(services.uiPrefs.bgEnabled());
    EXPECT_TRUE(haptics.taps.empty());
}

TEST_F(BackgroundSheetTest, APickedPictureBecomesTheBackgroundAndReplacesTheOldCopy)
{
    // The copy is named after the clock's time at the pick, so the expected name can be worked out
    // beforehand.
    const qint64 firstMs = Clock::current().nowMs();
    pickPicture({picture(u"sea.png"_s, {4320, 1800})});
    const QString first = documents() + u"/bg_"_s + QString::number(firstMs) + u".jpg"_s;
    EXPECT_EQ(services.uiPrefs.bgPath(), first);
    EXPECT_TRUE(services.uiPrefs.bgEnabled());
    EXPECT_TRUE(controller.shown());
    EXPECT_EQ(controller.subtitle(), u"背景图铺满全局"_s);
    const Written written = readBack(first);
    EXPECT_EQ(written.format, "jpeg");
    EXPECT_EQ(written.size, QSize(2160, 900));
    EXPECT_EQ(picker.asked, QList<FilePicker::Kind>{FilePicker::Kind::images});
    EXPECT_EQ(haptics.taps, std::vector<std::string>{"selection"});

    // Moves the clock so that the second copy gets a name of its own; the listing below then
    // proves that the first was deleted and not just overwritten.
    clock.clock().advanceMs(5'000);
    pickPicture({picture(u"forest.png"_s)});
    EXPECT_EQ(services.uiPrefs.bgPath(), documents() + u"/bg_"_s + QString::number(firstMs + 5'000) + u".jpg"_s);
    EXPECT_EQ(ownCopies(), QStringList{u"bg_%1.jpg"_s.arg(firstMs + 5'000)});
}

TEST_F(BackgroundSheetTest, OnlyTheOwnCopyIsEverDeleted)
{
    // A stored path naming the person's own files, in the documents folder or elsewhere.
    const QString cases[] = {
        writeFile(documents() + u"/notes.txt"_s, "mine"),
        writeFile(pictures.filePath(u"bg_1700000000000.jpg"_s), "mine"),
        writeFile(documents() + u"/bg_1700000000000.jpg.keep"_s, "mine"),
    };
    for (const QString& stored : cases) {
        services.uiPrefs.setBgPath(stored);
        pickPicture({picture(u"sea.png"_s)});
        EXPECT_TRUE(QFileInfo::exists(stored)) << stored.toStdString();
        // The pick has put its own copy's path into the preferences, so the foreign path is stored
        // again to give clear() the same temptation.
        services.uiPrefs.setBgPath(stored);
        controller.clear();
        EXPECT_TRUE(QFileInfo::exists(stored)) << stored.toStdString();
        clock.clock().advanceMs(1);
    }
}

TEST_F(BackgroundSheetTest, TransparencyIsTheInverseOfTheStoredOpacity)
{
    // The percentage is the transparency rounded to a whole number: an opacity of 0.333 gives 66.7
    // and reads 67%, and 0.005 gives 99.5 and reads 100%.
    struct Case {
        double opacity;
        double transparency;
        QString percent;
    } const cases[] = {
        {0.35, 0.65, u"65%"_s},   {0.0, 1.0, u"100%"_s},     {1.0, 0.0, u"0%"_s},
        {0.333, 0.667, u"67%"_s}, {0.005, 0.995, u"100%"_s},
    };
    for (const Case& c : cases) {
        services.uiPrefs.setBgOpacity(c.opacity);
        EXPECT_NEAR(controller.transparency(), c.transparency, 1e-9) << c.opacity;
        EXPECT_EQ(controller.percentText(), c.percent) << c.opacity;
    }

    // Slider values are held to 0 to 1, so 1.7 stores 0 and -1 stores 1. They also snap to a
    // coarser step: 0.66 stores the same 0.35 as 0.65.
    struct Move {
        double slider;
        double stored;
    } const moves[] = {{1.0, 0.0}, {0.0, 1.0}, {0.5, 0.5}, {0.65, 0.35}, {0.66, 0.35}, {1.7, 0.0}, {-1.0, 1.0}};
    for (const Move& m : moves) {
        controller.setTransparency(m.slider);
        EXPECT_NEAR(services.uiPrefs.bgOpacity(), m.stored, 1e-9) << m.slider;
    }
}

TEST_F(BackgroundSheetTest, ResetDeletesTheCopyAndKeepsTheTransparency)
{
    pickPicture({picture(u"sea.png"_s)});
    const QString copy = services.uiPrefs.bgPath();
    controller.setTransparency(0.2);
    // Hiding differs from resetting: the preference goes off, but the picture stays present and
    // can be shown again.
    controller.setShown(false);
    EXPECT_FALSE(services.uiPrefs.bgEnabled());
    EXPECT_TRUE(controller.present());

    controller.clear();
    EXPECT_FALSE(services.uiPrefs.bgEnabled());
    EXPECT_EQ(services.uiPrefs.bgPath(), QString());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(controller.present());
    // The slider's 0.2 was stored as an opacity of 0.8, and the reset leaves that alone.
    EXPECT_DOUBLE_EQ(services.uiPrefs.bgOpacity(), 0.8);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection", "selection"}));
}

TEST_F(BackgroundSheetTest, ACancelledOrFailedChoiceChangesNothing)
{
    pickPicture({picture(u"sea.png"_s)});
    const QString kept = services.uiPrefs.bgPath();
    QSignalSpy toasts(&controller, &BackgroundController::toastRequested);

    // An empty answer without an error is a cancel and passes silently; the same empty answer
    // after failNext() below has to raise the failure toast.
    pickPicture({});
    EXPECT_EQ(toasts.size(), 0);
    pickPicture({writeFile(pictures.filePath(u"fake.png"_s), "no picture")});
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().first().toString(), BackgroundController::failedText);
    // A dialog that could not be shown is no cancel.
    picker.failNext();
    pickPicture({});
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts.last().first().toString(), BackgroundController::failedText);

    EXPECT_EQ(services.uiPrefs.bgPath(), kept);
    EXPECT_TRUE(services.uiPrefs.bgEnabled());
    // The clock has not moved since the first pick, so a name made from it matches the kept
    // copy's. The failed attempt must leave that file in place and add no other.
    EXPECT_EQ(ownCopies(), QStringList{QFileInfo(kept).fileName()});
}

TEST_F(BackgroundSheetTest, ACopyFinishedAfterTheSheetClosedIsNotKept)
{
    // A controller of its own, since the fixture's lives until the test ends and this one has to
    // go in the middle of a copy.
    auto closing = std::make_unique<BackgroundController>();
    closing->setPrefs(&services.uiPrefs);
    closing->setStore(&services.store);
    picker.handIn({picture(u"sea.png"_s, {3000, 2000})});
    closing->pick();
    // The picker's answer starts the copy; the sheet goes before it is done.
    QCoreApplication::processEvents();
    closing.reset();
    // Waiting for the pool comes first: before the copy is written the folder is empty as well,
    // and the check below would pass too early. The wait after it leaves time for a finished copy
    // to be removed.
    QThreadPool::globalInstance()->waitForDone();

    EXPECT_TRUE(waitUntil([this] { return ownCopies().isEmpty(); })) << ownCopies().join(u' ').toStdString();
    EXPECT_EQ(services.uiPrefs.bgPath(), QString());
}
