#pragma once

#include "data/journal_entry.h"

#include <QDate>
#include <QString>

#include <optional>

namespace veyra {

// What a journal card shows and shares: an entry's day, title, text, mood and weather.
struct JournalCardContent {
    QDate day;
    QString title;
    QString text;
    std::optional<Mood> mood;
    QString weather;
};

// The card's date line: "2026年9月4日".
[[nodiscard]] QString journalCardDate(QDate day);
// The entry as text, for a share that cannot carry the picture: the title (or "我的日记"), the
// text, the mood and the closing line, separated by empty lines.
[[nodiscard]] QString journalCardPlainText(const JournalCardContent& card);
// The subject of that share: the trimmed title, or "我的日记".
[[nodiscard]] QString journalCardSubject(const JournalCardContent& card);
// "veyra_diary_2026-09-04.png": one file per day, so a second save replaces the first.
[[nodiscard]] QString journalCardFileName(QDate day);
// Where saved cards go: the user's pictures folder and "Veyra"; empty when the desktop names
// no pictures folder.
[[nodiscard]] QString journalCardFolder();

} // namespace veyra
