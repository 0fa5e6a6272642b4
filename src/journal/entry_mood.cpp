/*
 * Links the editor's draft of one journal entry with the mood stored for it. load() picks the
 * entry by day and id and copies its title and text into the draft; the mood is not copied, and
 * the getters look it up in the store each time. tap() turns a tile into a new mood and setMood()
 * writes it together with the draft. Without a store or a valid day, reads give no mood and
 * setMood() does nothing.
 */
#include "journal/entry_mood.h"

#include "data/app_store.h"
#include "journal/moods.h"
#include "platform/haptics.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// The sheet's title names the open day as today or not.
EntryMood::EntryMood(QObject* parent) : QObject(parent) { TodaySource::follow(this, &EntryMood::changed); }

AppStore* EntryMood::store() const { return _store; }

void EntryMood::setStore(AppStore* store)
{
    if (rewire(this, _store, store, &AppStore::changed,
               AppStore::onChangeOf(AppStore::Kind::journal, this, &EntryMood::changed)))
        emit changed();
}

void EntryMood::load(const QString& day, const QString& entryId)
{
    _day = dateFromKey(day);
    _entryId = entryId;
    // _stored() searches by _day and _entryId, so both are set first. The draft is replaced even
    // when nothing is found, so no text of the previous entry carries over.
    const std::optional<JournalEntry> entry = _stored();
    _title = entry ? entry->title : QString();
    _text = entry ? entry->text : QString();
    emit draftChanged();
    emit changed();
}

void EntryMood::loadToday() { load(dateKey(today()), {}); }

QString EntryMood::day() const { return _day.isValid() ? dateKey(_day) : QString(); }

void EntryMood::setTitle(const QString& title)
{
    if (_title == title)
        return;
    _title = title;
    emit draftChanged();
}

void EntryMood::setText(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    emit draftChanged();
}

std::optional<JournalEntry> EntryMood::_stored() const
{
    if (!_store || !_day.isValid())
        return std::nullopt;
    for (const JournalEntry& entry : _store->journalEntriesOn(_day)) {
        if (entry.id == _entryId)
            return entry;
    }
    return std::nullopt;
}

std::optional<Mood> EntryMood::storedMood() const
{
    const std::optional<JournalEntry> entry = _stored();
    return entry ? entry->mood : std::nullopt;
}

QString EntryMood::mood() const
{
    const std::optional<Mood> stored = storedMood();
    return stored ? moodToString(*stored) : QString();
}

QString EntryMood::pillLabel() const
{
    const std::optional<Mood> stored = storedMood();
    return stored ? moodLabel(stored) : u"记录心情"_s;
}

QString EntryMood::icon() const { return moodIcon(storedMood()); }
QColor EntryMood::color() const { return moodColor(storedMood()); }
QString EntryMood::sheetTitle() const { return moodSheetTitle(_day); }

void EntryMood::tap(const QString& mood)
{
    const std::optional<Mood> tapped = moodFromString(mood);
    if (!tapped)
        return;
    setMood(moodAfterTap(storedMood(), *tapped));
}

void EntryMood::setMood(std::optional<Mood> mood)
{
    if (!_store || !_day.isValid())
        return;
    Haptics::current().selectionClick();
    // An empty id is written through the day alone. A further entry keeps its stored shared flag,
    // as the mood tap only carries the draft and the mood. If that entry is gone, clearing a mood
    // writes nothing.
    if (_entryId.isEmpty()) {
        _store->saveJournal(_day, _title, _text, mood);
    } else if (const std::optional<JournalEntry> entry = _stored()) {
        _store->updateJournalEntry(_entryId, _title, _text, mood, entry->shared, std::nullopt);
    } else if (mood) {
        // A further entry removed meanwhile (it was left empty) comes back with its mood.
        _store->addJournalEntry(
            JournalEntry{.date = dateKey(_day), .id = _entryId, .title = _title, .text = _text, .mood = mood});
    }
    emit saved();
}

} // namespace veyra
