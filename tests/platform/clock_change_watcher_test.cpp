#include "platform/clock_change_watcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

// The zone is set by putting a new "localtime" link in place of the old one, the way the
// desktop's time settings do: the link is replaced, the zone file it names is not written.
TEST(ClockChangeWatcher, AZoneLinkPutInPlaceIsAChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString link = folder.filePath(u"localtime"_s);
    ASSERT_TRUE(QFile::link(u"/usr/share/zoneinfo/Europe/Berlin"_s, link));
    ClockChangeWatcher watcher(folder.path());
    QSignalSpy changed(&watcher, &ClockChangeWatcher::changed);

    const QString next = folder.filePath(u".localtime.new"_s);
    ASSERT_TRUE(QFile::link(u"/usr/share/zoneinfo/Asia/Shanghai"_s, next));
    ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_TRUE(changed.wait());
}
