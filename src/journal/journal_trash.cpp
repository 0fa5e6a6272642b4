/*
 * Turns the store's journal trash into rows and a count text for QML, and passes a restore back to
 * the store. Nothing is cached: rows() and countText() read the store each time, and changed()
 * tells bindings to ask again, whether the store was swapped, its journal changed or the local
 * time moved. Without a store the list and the count are empty and restore() returns false.
 */
#include "journal/journal_trash.h"

#include "data/app_store.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <QVariantMap>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// The deletion times read in the local time of now: a zone set moves them.
JournalTrash::JournalTrash(QObject* parent) : QObject(parent)
{
    TodaySource::followLocalTimes(this, &JournalTrash::changed);
}

AppStore* JournalTrash::store() const { return _store; }

void JournalTrash::setStore(AppStore* store)
{
    if (rewire(this, _store, store, &AppStore::changed,
               AppStore::onChangeOf(AppStore::Kind::journal, this, &JournalTrash::changed)))
        emit changed();
}

QString JournalTrash::deletionTime(qint64 atMs)
{
    // A fixed instant read in the clock's zone, so both day and time depend on it: 23:30 UTC on 7
    // March is 07:30 on 8 March at UTC+8.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(atMs, Clock::current().zone());
    return monthDay(at.date()) + u' ' + at.time().toString(u"HH:mm"_s);
}

QString JournalTrash::titleOf(const JournalTrashItem& item)
{
    const QString title = item.entry.title.trimmed();
    if (!title.isEmpty())
        return title;
    const QString text = item.entry.text.trimmed();
    return text.isEmpty() ? u"（无文字）"_s : text;
}

QVariantList JournalTrash::rows() const
{
    if (!_store)
        return {};
    QVariantList rows;
    for (const JournalTrashItem& item : _store->data().journalTrash) {
        rows.append(QVariantMap{
            {u"key"_s, item.key},
            {u"mood"_s, item.entry.mood ? moodToString(*item.entry.mood) : QString()},
            {u"title"_s, titleOf(item)},
            {u"subtitle"_s, item.entry.date + u" · "_s + deletionTime(item.at) + u" 删除"_s},
        });
    }
    return rows;
}

QString JournalTrash::countText() const
{
    const qsizetype count = _store ? _store->data().journalTrash.size() : 0;
    if (count == 0)
        return {};
    // arg() binds to the literal before the + does, so only the limit goes through it and the
    // count is simply put in front.
    return QString::number(count) + u" 篇 · 最多保留 %1 篇"_s.arg(AppStore::journalTrashSizeLimit);
}

bool JournalTrash::restore(const QString& key) { return _store && _store->restoreJournalTrash(key); }

} // namespace veyra
