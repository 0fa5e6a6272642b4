/*
 * Fills a sync service with fixed sample data for the couple screens, either a bound pair with a
 * conversation or an account still waiting with its code. Both seeders sign in and write the
 * fields directly, then notify once at the end, so listeners see the finished state.
 */
#include "couple_demo.h"

#include "sync/sync_service.h"
#include "util/clock.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace veyra::couple_demo {

namespace {

void signIn(SyncService& sync)
{
    sync.token = u"demo-token"_s;
    sync.accountId = u"me"_s;
    sync.name = u"小安"_s;
    sync.username = u"an@example.com"_s;
}

} // namespace

void seedBoard(SyncService& sync)
{
    signIn(sync);
    sync.status = CoupleStatus::bound;
    sync.partnerAccountId = u"ta"_s;
    sync.partnerName = u"小博"_s;
    sync.couplePub = u"demo-own-key"_s;
    sync.peerPubPinned = u"demo-partner-key"_s;

    const QDate today = Clock::current().now().date();
    // Times count back from the current day in the clock's zone: with today as 10 June, 6 days ago
    // at 7:40 gives 4 June, 07:40.
    const auto at = [&](int daysAgo, int hour, int minute) {
        return QDateTime(today.addDays(-daysAgo), QTime(hour, minute), Clock::current().zone()).toMSecsSinceEpoch();
    };
    struct Line {
        const char16_t* id;
        const char16_t* by;
        const char16_t* kind;
        const char16_t* text;
        int daysAgo, hour, minute;
        const char16_t* replyTo;
    };
    // Rows run from oldest to newest and are appended in that order, since nothing here sorts
    // them. A replyTo names the id of an earlier row, as "5" answers "4". Between them they cover
    // system and deleted messages, a long text, joined emoji and messages one minute apart.
    const Line lines[] = {
        {u"1", u"ta", u"text", u"早安，今天降温了，记得多穿点 🧣", 6, 7, 40, nullptr},
        {u"2", u"me", u"text", u"收到！你也是", 6, 7, 52, u"1"},
        {u"3", u"system", u"system", u"小博 完成了「晨跑 5 公里」", 5, 8, 10, nullptr},
        {u"4", u"me", u"text",
         u"周末要不要去看那部新上映的电影？听说评分很高，我们可以先去吃那家新开的火锅，然后看晚上七点半那场，看完再散步回家。",
         4, 21, 3, nullptr},
        {u"5", u"ta", u"text", u"好呀好呀 🎬🍲", 4, 21, 15, u"4"},
        {u"6", u"ta", u"text", u"我来订票", 4, 21, 16, nullptr},
        {u"7", u"me", u"deleted", u"撤回了一条消息", 2, 12, 30, nullptr},
        {u"8", u"me", u"text", u"中午吃了什么？", 1, 12, 31, nullptr},
        {u"9", u"ta", u"text", u"食堂的红烧肉 😋", 1, 12, 45, u"8"},
        {u"10", u"ta", u"deleted", u"撤回了一条消息", 0, 9, 2, nullptr},
        {u"11", u"ta", u"text", u"今晚早点回来，给你留了汤 👨‍👩‍👧", 0, 9, 5, nullptr},
        {u"12", u"me", u"text", u"好，七点前到家", 0, 9, 20, nullptr},
        {u"13", u"me", u"text", u"要带点水果吗", 0, 9, 21, nullptr},
    };
    for (const Line& line : lines) {
        CoupleMessage message{.id = QString::fromUtf16(line.id),
                              .byAccountId = QString::fromUtf16(line.by),
                              .kind = QString::fromUtf16(line.kind),
                              .text = QString::fromUtf16(line.text),
                              .createdAt = at(line.daysAgo, line.hour, line.minute)};
        if (line.replyTo)
            message.replyTo = QString::fromUtf16(line.replyTo);
        // Nothing is cleared first, so seeding the same service twice would repeat these ids.
        sync.messages.append(message);
    }
    // Matches the time of message "12", so "13", sent a minute later, falls after the partner's
    // read mark.
    sync.partnerReadAt = at(0, 9, 20);
    sync.notifyListeners();
}

void seedUnbound(SyncService& sync)
{
    signIn(sync);
    sync.status = CoupleStatus::waiting;
    sync.myCode = u"7K2M9X"_s;
    sync.notifyListeners();
}

} // namespace veyra::couple_demo
