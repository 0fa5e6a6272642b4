/*
 * Pins down the pure calculations behind the sync state a user sees: how long to wait before the
 * next poll, and which health value and status sentence follow from a set of inputs. Both tests
 * walk a table of cases and need neither a server nor a device. The status test fixes the clock
 * first, because its sentences contain a relative time that must come out the same when the
 * expected text and the actual text are built.
 */
#include "sync/sync_health.h"

#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "util/dates.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

TEST(SyncIntervalsTest, PollIntervalsBackOffPerFailureUpToTheCap)
{
    struct Case {
        bool board;
        int failures;
        bool foreground;
        std::chrono::milliseconds expected;
    };
    // The base wait doubles per failure up to a cap. In the foreground without a board it starts
    // at 1s: three failures give 8s, seven would give 128s and stop at 15s. In the background two
    // failures turn 15s into 60s, cut to 45s. A negative count is treated as zero.
    const Case cases[] = {
        {false, 0, true, 1s},  {true, 0, true, 2s},   {true, 0, false, 2s},   {false, 0, false, 15s},
        {false, 3, true, 8s},  {false, 7, true, 15s}, {false, 2, false, 45s}, {true, 1, true, 4s},
        {true, 3, false, 16s}, {true, 5, false, 45s}, {false, -1, true, 1s},
    };
    const SyncIntervals intervals;
    for (const Case& c : cases) {
        EXPECT_EQ(intervals.pollInterval(c.board, c.failures, c.foreground), c.expected)
            << c.board << " " << c.failures << " " << c.foreground;
    }
}

TEST(SyncHealthTest, HealthAndStatusLineFollowTheEngineState)
{
    ScopedClock clock(shanghaiTime(2024, 3, 5, 12));
    const qint64 now = clock.clock().nowMs();
    const qint64 fiveMinutesAgo = now - 5 * 60'000;
    const QString ago = u"上次同步 "_s + timeAgoCn(fiveMinutesAgo);
    struct Case {
        HealthInputs inputs;
        SyncHealth health;
        QString line;
    };
    // The order of the rules matters where several inputs are set. Being logged out beats a
    // connection error, a running cycle beats being offline, and being offline beats held changes.
    // A connection or server error gives serverDown, another message gives error, and the
    // expired-login message gives authFailed even while loggedIn is still true.
    const Case cases[] = {
        {{.loggedIn = false, .lastError = u"连接超时"_s},
         SyncHealth::authFailed,
         u"登录已过期，重新登录后会自动恢复同步"_s},
        {{.loggedIn = true, .busy = true, .offline = true, .lastSyncAt = fiveMinutesAgo}, SyncHealth::syncing, ago},
        {{.loggedIn = true, .offline = true, .dirty = true},
         SyncHealth::offline,
         u"离线中 · 改动已保存，联网后自动同步"_s},
        {{.loggedIn = true, .offline = true}, SyncHealth::offline, u"离线中 · 联网后自动同步"_s},
        {{.loggedIn = true}, SyncHealth::ok, u"等待首次同步…"_s},
        {{.loggedIn = true, .lastSyncAt = fiveMinutesAgo}, SyncHealth::ok, ago},
        {{.loggedIn = true, .lastError = u"登录已失效，请重新登录"_s},
         SyncHealth::authFailed,
         u"登录已过期，重新登录后会自动恢复同步"_s},
        {{.loggedIn = true, .lastError = u"连接超时"_s}, SyncHealth::serverDown, u"暂时连不上服务器 · 连接超时"_s},
        {{.loggedIn = true, .lastError = u"服务暂时不可用（503）"_s, .lastSyncAt = fiveMinutesAgo},
         SyncHealth::serverDown,
         ago + u" · 服务暂时不可用（503），自动重试中"_s},
        // The retry under way does not hide the failure before it.
        {{.loggedIn = true, .busy = true, .lastError = u"服务器无法访问"_s, .lastSyncAt = fiveMinutesAgo},
         SyncHealth::serverDown,
         ago + u" · 服务器无法访问，自动重试中"_s},
        {{.loggedIn = true, .lastError = u"共享密钥未就绪，已暂缓上传"_s},
         SyncHealth::error,
         u"同步出错：共享密钥未就绪，已暂缓上传"_s},
        // Changes held back: a cycle that sent none of them is no sync of them.
        {{.loggedIn = true, .dirty = true, .lastSyncAt = now, .heldStep = u"解锁备份"_s},
         SyncHealth::ok,
         u"计划和日记等改动还在本机 · 到云端备份里「解锁备份」后才会同步"_s},
        {{.loggedIn = true, .offline = true, .dirty = true, .heldStep = u"解锁备份"_s},
         SyncHealth::offline,
         u"离线中 · 改动已保存，联网后自动同步"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(healthOf(c.inputs), c.health) << c.line.toStdString();
        EXPECT_EQ(syncStatusLine(c.inputs), c.line);
    }
    // The name carries the type as a prefix, not just the enumerator.
    EXPECT_EQ(syncHealthName(SyncHealth::serverDown), u"SyncHealth.serverDown"_s);
}
