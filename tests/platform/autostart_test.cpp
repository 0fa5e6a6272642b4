/*
 * Checks how a program path is escaped for a desktop entry's Exec line, and that enabling writes
 * the whole entry or returns a non-empty error.
 */
#include "platform/autostart.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AutoStart, TheProgramPathIsOneQuotedArgumentOfTheExecLine)
{
    // Two layers of escaping add up: quoting puts a backslash before $, `, " and \, then the
    // entry's string rules double each backslash, so one in the path ends as four. A lone % would
    // start a field code.
    const std::pair<QString, QString> cases[] = {
        {u"/opt/veyra/veyra"_s, uR"("/opt/veyra/veyra")"_s},
        {u"/home/a b/veyra"_s, uR"("/home/a b/veyra")"_s},
        {u"/x/$HOME/`id`/\"q\"/veyra"_s, uR"("/x/\\$HOME/\\`id\\`/\\"q\\"/veyra")"_s},
        {uR"(/x\y/veyra)"_s, uR"("/x\\\\y/veyra")"_s},
        {u"/x/100%/veyra"_s, uR"("/x/100%%/veyra")"_s},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(AutoStart::execArgument(path), expected) << path.toStdString();
}

TEST(AutoStart, TheEntryStartsTheProgram)
{
    QTemporaryDir root;
    // Only the root exists at this point; the autostart folder inside it is not made by the test.
    AutoStart autoStart(root.filePath(u"autostart"_s));
    autoStart.setup(u"Veyra"_s, u"/opt/veyra app/veyra"_s);
    ASSERT_EQ(autoStart.enable(), QString());
    QFile entry(autoStart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(entry.readAll()),
              u"[Desktop Entry]\nType=Application\nName=Veyra\nExec=\"/opt/veyra app/veyra\"\n"
              "X-GNOME-Autostart-enabled=true\n"_s);

    autoStart.setup(u"Veyra"_s, u"/opt/veyra\n[Desktop Entry]\nExec=/bin/sh"_s);
    EXPECT_NE(autoStart.enable(), QString()) << "a line break cannot add lines to the entry";
}

} // namespace
