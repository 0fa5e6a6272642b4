// Tests of the view-side services that need a GUI application: the Theme singleton over the
// display preferences, the icon names against the installed icon font, and the text fonts.
#include "components/application_look.h"
#include "theme/app_services.h"
#include "data/app_store.h"
#include "shell/home_shell_controller.h"
#include "platform/prefs_store.h"
#include "support/memory_secret_store.h"
#include "sync/sync_service.h"
#include "theme/theme.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"
#include "journal/mood_table.h"
#include "milestones/milestone_choices.h"
#include "milestones/repeat_picker.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace veyra;

namespace {

// The services of one start, over a preferences store in a temporary folder.
struct Services {
    // Members are built in this order and destroyed in reverse: the folder exists before the
    // stores put files in it and is removed only after they are gone.
    QTemporaryDir folder;
    PrefsStore prefs{folder.filePath(QStringLiteral("prefs.sqlite3"))};
    AppStore store{AttachmentFiles(folder.path())};
    test::MemorySecretStore secrets;
    SyncService sync{store, prefs, secrets, folder.filePath(QStringLiteral("support"))};
    ThemeStore themeStore{prefs};
    UiPrefs uiPrefs{prefs};
    AppServices services{store, sync, themeStore, uiPrefs};

    Services()
    {
        // What is saved is read here, before a Theme is built over it. A test that then writes to
        // `prefs` directly has to load again, as storedValuesComeOutInRange does.
        themeStore.load();
        uiPrefs.load();
    }
    // This body runs before the members are destroyed, so writes still under way end while the
    // folder is there.
    ~Services() { prefs.waitForWrites(); }

    // An existing image file in the folder.
    QString imageFile()
    {
        const QString path = folder.filePath(QStringLiteral("bg.png"));
        // The pixels are left unset: the tests ask only whether the file exists, not what it
        // shows.
        QImage(4, 4, QImage::Format_ARGB32).save(path);
        return path;
    }
};

} // namespace

// Except in storedValuesComeOutInRange, the Theme is built first and the settings change after it,
// so these tests also show that a living Theme follows its inputs without being rebuilt.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    // Dark is the "or" of the two inputs: a light choice does not turn a dark system light, as the
    // second row shows.
    void darkFollowsTheSystemOrTheUsersChoice_data()
    {
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("darkMode");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light system, light choice") << false << false << false;
        QTest::newRow("dark system, light choice") << true << false << true;
        QTest::newRow("light system, dark choice") << false << true << true;
        QTest::newRow("dark system, dark choice") << true << true << true;
    }

    void darkFollowsTheSystemOrTheUsersChoice()
    {
        QFETCH(bool, systemDark);
        QFETCH(bool, darkMode);
        QFETCH(bool, dark);
        Services s;
        Theme theme(s.services);
        theme.setSystemDark(systemDark);
        // Waiting for the write runs the event loop, so pending events get their turn before the
        // Theme is read.
        const QFuture<PrefsWriteResult> written = s.themeStore.setDarkMode(darkMode);
        QTRY_VERIFY(written.isFinished());
        QCOMPARE(theme.dark(), dark);
        QCOMPARE(theme.current().scheme, buildLumarenTheme(dark).scheme);
        QCOMPARE(theme.surface().rgba(), buildLumarenTheme(dark).scheme.surface);
    }

    // A true preference is set against a light palette and a false one against a dark palette, so
    // neither result could come from the palette.
    void theDesktopsStatedPreferenceOutweighsItsPalette()
    {
        Services s;
        // The palette belongs to the whole application; a light one set first makes the start
        // independent of the desktop the tests run on.
        QGuiApplication::setPalette(QPalette(Qt::white));
        Theme theme(s.services);
        QVERIFY(!theme.dark());
        theme.setDesktopPreference(true);
        QVERIFY2(theme.dark(), "a dark desktop whose palette is light");
        QGuiApplication::setPalette(QPalette(Qt::white, Qt::white));
        QVERIFY2(theme.dark(), "a palette change keeps the stated preference");
        theme.setDesktopPreference(std::nullopt);
        QVERIFY2(!theme.dark(), "no stated preference: the palette decides");
        QGuiApplication::setPalette(QPalette(Qt::black, QColor(20, 20, 20)));
        QVERIFY(theme.dark());
        theme.setDesktopPreference(false);
        QVERIFY(!theme.dark());
        // Takes the dark palette away again, so that it does not carry over into the tests that
        // follow.
        QGuiApplication::setPalette(QPalette());
    }

    // The image counts only when it is switched on and its file exists; glass shows only when
    // asked for and no image does. With all three inputs true the image wins and glass is false;
    // take the file away and glass is true.
    void backgroundAndGlassLayers_data()
    {
        QTest::addColumn<bool>("bgEnabled");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("glassEnabled");
        QTest::addColumn<bool>("hasBackground");
        QTest::addColumn<bool>("glass");
        QTest::newRow("nothing") << false << true << false << false << false;
        QTest::newRow("background") << true << true << false << true << false;
        QTest::newRow("background wins over glass") << true << true << true << true << false;
        QTest::newRow("deleted background file, glass on") << true << false << true << false << true;
        QTest::newRow("deleted background file") << true << false << false << false << false;
        QTest::newRow("background switched off, glass on") << false << true << true << false << true;
    }

    void backgroundAndGlassLayers()
    {
        QFETCH(bool, bgEnabled);
        QFETCH(bool, fileExists);
        QFETCH(bool, glassEnabled);
        QFETCH(bool, hasBackground);
        QFETCH(bool, glass);
        Services s;
        Theme theme(s.services);
        theme.setGlassEnabled(glassEnabled);
        // gone.png is never written, so that path names no file.
        s.uiPrefs.setBgPath(fileExists ? s.imageFile() : s.folder.filePath(QStringLiteral("gone.png")));
        s.uiPrefs.setBgEnabled(bgEnabled);
        QCOMPARE(theme.hasBackground(), hasBackground);
        QCOMPARE(theme.glass(), glass);
        QCOMPARE(theme.backgroundSource().isEmpty(), !hasBackground);
        // Under an image or glass the big surfaces are see-through.
        QCOMPARE(theme.pageBackground().alpha() == 0, hasBackground || glass);
        // This holds the other way too: in the rows with neither layer the bar must not have alpha
        // 0.
        QCOMPARE(theme.navigationBarBackground().alpha() == 0, hasBackground || glass);
    }

    // Opacity is held between 0 and 1: 1.4 becomes 1.0, -0.2 becomes 0.0 and 0.5 passes unchanged.
    // Glass strengths 0, 1 and 2 give 0.9, 0.62 and 0.34, so a higher number lets more through.
    void storedValuesComeOutInRange_data()
    {
        QTest::addColumn<double>("bgOpacity");
        QTest::addColumn<double>("drawnOpacity");
        QTest::addColumn<int>("glassStrength");
        QTest::addColumn<double>("glassOpacity");
        QTest::newRow("opacity above 1, clear glass") << 1.4 << 1.0 << 0 << 0.9;
        QTest::newRow("half, translucent glass") << 0.5 << 0.5 << 2 << 0.34;
        QTest::newRow("below 0, standard glass") << -0.2 << 0.0 << 1 << 0.62;
    }

    void storedValuesComeOutInRange()
    {
        QFETCH(double, bgOpacity);
        QFETCH(double, drawnOpacity);
        QFETCH(int, glassStrength);
        QFETCH(double, glassOpacity);
        Services s;
        // Written straight into the store, past the setters of UiPrefs, so that load() itself
        // meets a value outside the range.
        s.prefs.setNumber(QStringLiteral("lm2_bg_opacity"), bgOpacity);
        s.uiPrefs.load();
        s.uiPrefs.setGlassStrength(glassStrength);
        Theme theme(s.services);
        // QCOMPARE allows doubles only a relative error, so the 0.0 of the last row has to be met
        // exactly.
        QCOMPARE(theme.backgroundOpacity(), drawnOpacity);
        QCOMPARE(theme.glassOpacity(), glassOpacity);
    }

    void captionIsSentOnFirstBuildAndOnlyWhenItChanges()
    {
        Services s;
        // The spy has to listen before the Theme exists, or colours sent while it is built would
        // be missed.
        QSignalSpy caption(&s.services, &AppServices::captionColorsChanged);
        Theme theme(s.services);
        theme.setSystemDark(false);
        QTRY_COMPARE(caption.count(), 1);
        // The arguments are the dark flag, surface and onSurface: 4294638070 is 0xFFFAF9F6 and
        // 4280165663 is 0xFF1E251F, the light theme's values.
        QCOMPARE(caption.at(0), (QVariantList{false, 4294638070u, 4280165663u}));

        // A change that leaves the caption colours alone sends nothing: the next colours sent,
        // in order, are those of the change that follows it.
        s.uiPrefs.setGlassStrength(2);
        theme.setGlassEnabled(true);
        theme.setSystemDark(true);
        QTRY_COMPARE(caption.count(), 2);
        const ColorScheme& dark = buildLumarenTheme(true).scheme;
        QCOMPARE(caption.at(1), (QVariantList{true, quint32(dark.surface), quint32(dark.onSurface)}));
    }
};

class IconFontTest : public QObject {
    Q_OBJECT

    // The icon names the application uses: the shell's destinations and the names given to
    // MaterialIcon (`name:`) or to an icon property (`icon:`, `selectedIcon:`) in the QML files.
    static QStringList usedIconNames()
    {
        QStringList names;
        for (const QVariant& destination : HomeShellController().destinations()) {
            const QVariantMap map = destination.toMap();
            names << map.value(QStringLiteral("icon")).toString()
                  << map.value(QStringLiteral("selectedIcon")).toString();
        }
        // The tables of moods, weather, repeats and milestone icons that QML draws by name.
        for (const QVariant& mood : MoodTable::moods())
            names << mood.toMap().value(QStringLiteral("icon")).toString();
        names << MoodTable::icon(QString());
        // Weather icons are looked up by word, so words are tried here: light rain, heavy snow,
        // cloudy, fog, thunder, sunny. An icon that none of them reaches is not checked.
        for (const char* weather : {"小雨", "大雪", "多云", "雾", "雷", "晴"})
            names << MoodTable::weatherIcon(QString::fromUtf8(weather));
        for (const QVariant& entry : RepeatPicker::entries())
            names << entry.toMap().value(QStringLiteral("icon")).toString();
        for (const MilestoneIconChoice& choice : milestoneIconChoices())
            names << choice.icon;
        // Group 1 is the icon name: `selectedIcon: "home"` matches from `Icon` on and gives
        // `home`. The quote must follow the colon, so a name chosen by an expression, as in `icon:
        // on ? "a" : "b"`, is not collected.
        static const QRegularExpression iconProperty(
            QStringLiteral(R"re((?:\bname|[iI]con(?:Name)?)\s*:\s*"([a-z0-9_]+)")re"));
        QDirIterator files(QStringLiteral(VEYRA_SOURCE_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // `name:` is a common property; in a file that never mentions MaterialIcon it may hold
            // something that is no icon.
            if (!text.contains(QStringLiteral("MaterialIcon")))
                continue;
            for (const QRegularExpressionMatch& match : iconProperty.globalMatch(text))
                names << match.captured(1);
        }
        names.removeDuplicates();
        return names;
    }

    // The font draws a name as one glyph through its ligature table; an unknown name falls
    // apart into one glyph per letter.
    static bool fontHasIcon(const QFont& font, const QString& name)
    {
        QTextLayout layout(name, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Index 0 is the glyph for a missing character. It counts 100, so that a lone missing
        // glyph cannot pass as the one ligature glyph. A known name gives 1; "no_such_icon_name",
        // split into its 17 characters, gives 17 or more.
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 index : run.glyphIndexes())
                glyphs += index != 0 ? 1 : 100;
        }
        return glyphs == 1;
    }

private slots:
    void everyIconNameExistsInTheFont()
    {
        const QFont font(QStringLiteral("Material Icons"));
        // Asking for an absent family gives a substitute without an error; QFontInfo names the
        // font really matched.
        QVERIFY2(QFontInfo(font).family() == QStringLiteral("Material Icons"), "the icon font is not installed");
        // An unknown name must be refused first, or the loop below would prove nothing.
        QVERIFY(!fontHasIcon(font, QStringLiteral("no_such_icon_name")));
        const QStringList names = usedIconNames();
        // A near-empty list would let the loop pass with hardly anything checked.
        QVERIFY(names.size() >= 10);
        for (const QString& name : names)
            QVERIFY2(fontHasIcon(font, name), qPrintable(name));
    }
};

// The text font of the application look and what it falls back to.
class TextFontTest : public QObject {
    Q_OBJECT

    // The families that draw `text` in the application font, in order.
    static QStringList familiesDrawing(const QString& text)
    {
        QTextLayout layout(text, QGuiApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        // A glyph run has a single font, so text drawn partly by a fallback font gives further
        // entries.
        for (const QGlyphRun& run : layout.glyphRuns())
            families << run.rawFont().familyName();
        return families;
    }

private slots:
    // QTest runs this once before the class's other tests, so familiesDrawing() reads the
    // application font after the look is in place.
    void initTestCase() { useApplicationLook(); }

    void textAndEmojiComeFromTheirFonts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::newRow("Han") << QStringLiteral("计划") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("Latin and digits") << QStringLiteral("Veyra 2024") << QStringLiteral("Noto Sans CJK SC");
        // DejaVu Sans, which fontconfig offers first, has black and white faces for these.
        QTest::newRow("face") << QStringLiteral("😀") << QStringLiteral("Noto Color Emoji");
        QTest::newRow("party") << QStringLiteral("🎉") << QStringLiteral("Noto Color Emoji");
        // The joiners between the three emoji must stay with the emoji font too, or the sequence
        // would break into several runs.
        QTest::newRow("family sequence") << QStringLiteral("👩‍👩‍👧") << QStringLiteral("Noto Color Emoji");
    }
    void textAndEmojiComeFromTheirFonts()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QCOMPARE(familiesDrawing(text), QStringList{family});
    }
};

// The three results are joined with `|`, not `||`, so a failure in one class does not keep the
// others from running, and the exit code is non-zero if any of them failed.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ThemeTest theme;
    IconFontTest icons;
    TextFontTest text;
    return QTest::qExec(&theme, argc, argv) | QTest::qExec(&icons, argc, argv) | QTest::qExec(&text, argc, argv);
}

#include "frame_view_test.moc"
