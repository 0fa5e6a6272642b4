#pragma once

#include "sync/couple_models.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace veyra::message_board {

// What a recalled message shows wherever its text would stand.
[[nodiscard]] QString recalledText();

// The day pill of a local calendar day: "今天", "昨天", "3月5日" within the year of `today`,
// "2025年12月31日" for any other year.
[[nodiscard]] QString dayLabel(QDate day, QDate today);
// "09:05": local hours and minutes of a time in ms since the epoch.
[[nodiscard]] QString timeLabel(qint64 atMs);
// "2026-03-05 09:05": the full local time, as the time row's tooltip.
[[nodiscard]] QString fullTimeLabel(qint64 atMs);
// The local calendar day of a time in ms since the epoch.
[[nodiscard]] QDate localDay(qint64 atMs);

// The mark of a message or comment that nothing proves the author of: "未验证".
[[nodiscard]] QString unverifiedLabel();

// A system note or a recalled message stands alone; so does a change of sender, and a message
// whose author is proven next to one whose author is not.
[[nodiscard]] bool breaksGroup(const CoupleMessage& a, const CoupleMessage& b);
// Drawn as a centred note rather than a bubble.
[[nodiscard]] bool isNote(const CoupleMessage& message);

// The text of a note: a recalled message names who recalled it, a system message shows its own.
[[nodiscard]] QString noteText(const CoupleMessage& message, bool mine, const QString& partnerName);
// A quoted message's text, the recalled text for a recalled one.
[[nodiscard]] QString quotedText(const CoupleMessage& quoted);

// The board's message with the id, the last one when an id repeats; none for an unknown id.
[[nodiscard]] std::optional<CoupleMessage> lastWithId(const QList<CoupleMessage>& messages, const QString& id);

// Puts the text on the system clipboard; without a GUI application there is none to put it on.
void putOnClipboard(const QString& text);

} // namespace veyra::message_board
