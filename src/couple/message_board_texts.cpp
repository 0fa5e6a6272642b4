/*
 * Holds the wording and the small rules that decide how a message reads on the board. The
 * functions keep no state. Times pass through localTime(), which asks the clock for its zone on
 * each call, so a label made after a zone change is already right.
 */
#include "couple/message_board_texts.h"

#include "util/clock.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace veyra::message_board {

QString recalledText() { return u"撤回了一条消息"_s; }

QString dayLabel(QDate day, QDate today)
{
    if (day == today)
        return u"今天"_s;
    // A calendar day back, so the day after a clock change still reads as yesterday.
    if (day == today.addDays(-1))
        return u"昨天"_s;
    // The year is compared after yesterday: on 2026-01-01, 2025-12-31 still reads "昨天", while
    // 2025-12-30 gets its full date.
    if (day.year() == today.year())
        return u"%1月%2日"_s.arg(day.month()).arg(day.day());
    return u"%1年%2月%3日"_s.arg(day.year()).arg(day.month()).arg(day.day());
}

namespace {

QDateTime localTime(qint64 atMs) { return QDateTime::fromMSecsSinceEpoch(atMs, Clock::current().zone()); }

} // namespace

QString timeLabel(qint64 atMs) { return localTime(atMs).toString(u"HH:mm"_s); }

QString fullTimeLabel(qint64 atMs) { return localTime(atMs).toString(u"yyyy-MM-dd HH:mm"_s); }

QDate localDay(qint64 atMs) { return localTime(atMs).date(); }

bool isNote(const CoupleMessage& message) { return message.isSystem() || message.kind == "deleted"_L1; }

QString unverifiedLabel() { return u"未验证"_s; }

bool breaksGroup(const CoupleMessage& a, const CoupleMessage& b)
{
    // Symmetric in its arguments, so the model can ask it about the older and the newer neighbour
    // alike.
    return a.byAccountId != b.byAccountId || a.unverified != b.unverified || isNote(a) || isNote(b);
}

QString noteText(const CoupleMessage& message, bool mine, const QString& partnerName)
{
    if (message.kind == "deleted"_L1)
        return mine ? u"你撤回了一条消息"_s : partnerName + recalledText();
    return message.text;
}

QString quotedText(const CoupleMessage& quoted) { return quoted.kind == "deleted"_L1 ? recalledText() : quoted.text; }

std::optional<CoupleMessage> lastWithId(const QList<CoupleMessage>& messages, const QString& id)
{
    // Searched from the end, which agrees with the model's index, where a later duplicate id wins
    // too.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->id == id)
            return *it;
    }
    return std::nullopt;
}

void putOnClipboard(const QString& text)
{
    // The cast fails for a plain QCoreApplication and for no application at all; the text is then
    // dropped.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setText(text);
}

} // namespace veyra::message_board
