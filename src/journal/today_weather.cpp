/*
 * Keeps one weather text together with the day it was asked for, and hides it as soon as that day
 * is no longer today. start() runs fetch(), which stores the text, signals changed() and then
 * fills today's entry. The turn of the day signals changed() and starts the same path again.
 */
#include "journal/today_weather.h"

#include "data/app_store.h"
#include "journal/moods.h"
#include "util/dates.h"
#include "util/today_source.h"

namespace veyra {

TodayWeather::TodayWeather(AppStore& store, Lookup lookup, QObject* parent)
    : QObject(parent), _store(store), _lookup(std::move(lookup))
{
    // Yesterday's text is no longer shown; the new day's is looked up.
    TodaySource::follow(this, [this] {
        emit changed();
        start();
    });
}

QString TodayWeather::text() const { return _fetchedOn == today() ? _text : QString(); }

QString TodayWeather::textFor(const QString& day) const { return dateFromKey(day) == _fetchedOn ? text() : QString(); }

QString TodayWeather::iconFor(const QString& day) const
{
    const QString weather = textFor(day);
    return weather.isEmpty() ? QString() : weatherIcon(weather);
}

QCoro::Task<void> TodayWeather::fetch()
{
    const QPointer<TodayWeather> self(this);
    // Taken before the wait: a lookup begun at 23:59 and answered at 00:01 counts for the old day,
    // so it is neither shown nor saved.
    const QDate day = today();
    const std::optional<QString> weather = co_await _lookup();
    // The object may be destroyed during the wait, so self is tested before any member is touched;
    // a failed or empty answer keeps the earlier text.
    if (!self || !weather || weather->isEmpty())
        co_return;
    _text = *weather;
    _fetchedOn = day;
    emit changed();
    _fillEntryOf(day);
}

void TodayWeather::_fillEntryOf(QDate day)
{
    if (day != today())
        return;
    const QList<JournalEntry> entries = _store.journalEntriesOn(day);
    if (entries.isEmpty() || !entries.front().id.isEmpty())
        return;
    // entries is a local list, so this reference stays valid while saveJournal() changes the
    // store.
    const JournalEntry& first = entries.front();
    const bool written = !first.title.trimmed().isEmpty() || !first.text.trimmed().isEmpty() || first.mood;
    if (first.weather.isEmpty() && written)
        _store.saveJournal(day, first.title, first.text, first.mood, _text);
}

} // namespace veyra
