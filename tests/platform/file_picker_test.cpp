#include "platform/file_picker.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

TEST(FilePicker, EachKindOffersItsOwnTypeGroup)
{
    struct Case {
        FilePicker::Kind kind;
        QString filter;
    };
    const Case cases[] = {
        {FilePicker::Kind::images, u"图片 (*.png *.jpg *.jpeg *.webp *.gif)"_s},
        {FilePicker::Kind::anyFile, u"文件 (*)"_s},
        {FilePicker::Kind::textFiles, u"文本文件 (*.txt *.md *.csv *.log *.json)"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePicker::nameFilters(c.kind), QStringList{c.filter}) << int(c.kind);
}

// Pictures are looked for among pictures, everything else among documents; a folder that is not
// there gives way to the home folder.
TEST(FilePicker, EachKindStartsInItsOwnFolder)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A home without the desktop's folder names: they are its Pictures and Documents.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
    const QString pictures = home.path() + u"/Pictures"_s;
    const QString documents = home.path() + u"/Documents"_s;
    EXPECT_EQ(FilePicker::startFolder(FilePicker::Kind::images), QUrl::fromLocalFile(home.path()));
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(documents));
    EXPECT_EQ(FilePicker::startFolder(FilePicker::Kind::images), QUrl::fromLocalFile(pictures));
    EXPECT_EQ(FilePicker::startFolder(FilePicker::Kind::textFiles), QUrl::fromLocalFile(documents));
    EXPECT_EQ(FilePicker::startFolder(FilePicker::Kind::anyFile), QUrl::fromLocalFile(documents));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The desktop's portal is asked for file dialogs unless the person chose a platform theme.
TEST(FilePicker, FileDialogsAreTheDesktopsUnlessAThemeWasChosen)
{
    struct Case {
        const char* chosen; // nullptr: not set
        QByteArray expected;
    };
    const Case cases[] = {
        {nullptr, "xdgdesktopportal"},
        {"", "xdgdesktopportal"},
        {"gtk3", "gtk3"},
        {"kde", "kde"},
    };
    const QByteArray old = qgetenv("QT_QPA_PLATFORMTHEME");
    const bool wasSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME");
    for (const Case& c : cases) {
        if (c.chosen)
            qputenv("QT_QPA_PLATFORMTHEME", c.chosen);
        else
            qunsetenv("QT_QPA_PLATFORMTHEME");
        FilePicker::preferDesktopDialogs();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), c.expected) << (c.chosen ? c.chosen : "(not set)");
    }
    if (wasSet)
        qputenv("QT_QPA_PLATFORMTHEME", old);
    else
        qunsetenv("QT_QPA_PLATFORMTHEME");
}

// The dialog host answers with URLs; only local files reach the view, once, while it lives.
TEST(FilePicker, AnswersCarryTheChosenLocalFilesToTheViewThatAsked)
{
    FilePicker picker;
    int request = 0;
    QList<FilePicker::Kind> kinds;
    QObject::connect(&picker, &FilePicker::requested, [&](int r, FilePicker::Kind kind, bool) {
        request = r;
        kinds << kind;
    });
    QObject view;
    QList<QStringList> answers;
    picker.pick(FilePicker::Kind::textFiles, false, &view, [&answers](const QStringList& paths) { answers << paths; });
    ASSERT_NE(request, 0);
    picker.answer(request, {QUrl::fromLocalFile(u"/tmp/日记.txt"_s), QUrl(u"https://example.com/a.txt"_s)});
    picker.answer(request, {QUrl::fromLocalFile(u"/tmp/again.txt"_s)});
    EXPECT_EQ(answers, QList<QStringList>{{u"/tmp/日记.txt"_s}});

    auto gone = std::make_unique<QObject>();
    picker.pick(FilePicker::Kind::images, true, gone.get(), [&answers](const QStringList& paths) { answers << paths; });
    gone.reset();
    picker.answer(request, {QUrl::fromLocalFile(u"/tmp/a.png"_s)});
    EXPECT_EQ(answers.size(), 1);
    EXPECT_EQ(kinds, (QList{FilePicker::Kind::textFiles, FilePicker::Kind::images}));
    EXPECT_FALSE(picker.hasPending());
}

// A dialog that could not be shown, or that chose only files this machine cannot open, fails
// rather than passing for a cancel; a view that hears no failures hears an empty answer.
TEST(FilePicker, FailuresAreToldFromCancels)
{
    QObject view;
    QStringList events;
    const auto ask = [&](FilePicker& picker) {
        picker.pick(
            FilePicker::Kind::images, true, &view,
            [&events](const QStringList& paths) { events << (paths.isEmpty() ? u"cancel"_s : paths.join(u',')); },
            [&events] { events << u"failed"_s; });
    };

    FilePicker withoutHost;
    ask(withoutHost);
    EXPECT_EQ(events, QStringList{u"failed"_s});
    EXPECT_FALSE(withoutHost.hasPending());

    FilePicker picker;
    int request = 0;
    QObject::connect(&picker, &FilePicker::requested, [&request](int r, FilePicker::Kind, bool) { request = r; });
    events.clear();
    ask(picker);
    picker.answer(request, {});
    ask(picker);
    picker.answer(request, {QUrl(u"https://example.com/a.png"_s)});
    ask(picker);
    picker.fail(request);
    EXPECT_EQ(events, (QStringList{u"cancel"_s, u"failed"_s, u"failed"_s}));

    QStringList answers;
    picker.pick(FilePicker::Kind::anyFile, false, &view, [&answers](const QStringList& paths) { answers << paths; });
    picker.fail(request);
    EXPECT_EQ(answers, QStringList{});
    EXPECT_FALSE(picker.hasPending());
}

} // namespace
