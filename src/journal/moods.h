#pragma once

#include "data/journal_entry.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// How a mood is shown on every journal screen. The labels are the system's own names for the
// stored values, not translations of them ("focused" reads "感恩的心").
struct MoodLook {
    QString label; // empty for no mood
    QString icon;  // icon font name
    QColor color;  // opaque
};

// The twelve moods in the order the mood sheet offers them.
[[nodiscard]] const QList<Mood>& allMoods();

[[nodiscard]] MoodLook moodLook(std::optional<Mood> mood);
[[nodiscard]] QString moodLabel(std::optional<Mood> mood);
[[nodiscard]] QString moodIcon(std::optional<Mood> mood);
[[nodiscard]] QColor moodColor(std::optional<Mood> mood);

// The mood sheet's answer to a tap on a tile: the tapped mood, or none when it was the current one.
[[nodiscard]] std::optional<Mood> moodAfterTap(std::optional<Mood> current, Mood tapped);

// "今天的心情" for today, "这天的心情" for any other day.
[[nodiscard]] QString moodSheetTitle(QDate shownDay);

// The icon of a weather text: rain, snow, cloud, fog and thunder are looked for in that order, so
// "雷阵雨" is drawn as rain; anything else is sunny.
[[nodiscard]] QString weatherIcon(const QString& text);

} // namespace veyra
