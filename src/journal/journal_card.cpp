/*
 * Builds the texts, file name and folder for a journal card from its content or day alone, without
 * reading stored entries. The plain text starts with the same subject line the share uses, then
 * adds only the parts that are present.
 */
#include "journal/journal_card.h"

#include "journal/moods.h"
#include "util/dates.h"

#include <QStandardPaths>
#include <QStringList>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QString journalCardDate(QDate day) { return u"%1年%2月%3日"_s.arg(day.year()).arg(day.month()).arg(day.day()); }

QString journalCardSubject(const JournalCardContent& card)
{
    const QString title = card.title.trimmed();
    return title.isEmpty() ? u"我的日记"_s : title;
}

QString journalCardPlainText(const JournalCardContent& card)
{
    QStringList lines{journalCardSubject(card)};
    if (const QString text = card.text.trimmed(); !text.isEmpty())
        lines << QString() << text;
    if (card.mood)
        lines << QString() << u"心情："_s + moodLabel(card.mood);
    lines << QString() << u"—— 来自 Veyra"_s;
    return lines.join(u'\n');
}

QString journalCardFileName(QDate day) { return u"veyra_diary_"_s + dateKey(day) + u".png"_s; }

QString journalCardFolder()
{
    // The empty case is tested before joining, or the result would be "/Veyra" at the root of the
    // file system.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QString() : pictures + u"/Veyra"_s;
}

} // namespace veyra
