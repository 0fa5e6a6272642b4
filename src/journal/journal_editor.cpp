/*
 * Holds the draft of one journal entry and moves it between the text fields and the store. Edits
 * pass through _onEdited, which starts a timer; when it fires, _saveCurrent writes the draft and
 * _markSaved waits for the store to report that change as durable. Store changes come back through
 * _onStoreChanged, which reloads the draft unless the editor is writing, being typed in or waiting
 * to save. A key is a plain day for the day's first entry, or the day, '#' and an id for a further
 * one. Code that switches entries must flush before calling _open.
 */
#include "journal/journal_editor.h"

#include "data/app_store.h"
#include "data/milestone.h"
#include "journal/journal_pictures.h"
#include "journal/journal_text_file.h"
#include "journal/today_weather.h"
#include "platform/file_picker.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/attachments.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/delay_timer.h"
#include "util/entity_ids.h"
#include "util/lunar.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <QScopedValueRollback>
#include <QVariantMap>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// _openKey is derived from _date, which works because _date is declared, and so initialised,
// before it.
JournalEditor::JournalEditor(QObject* parent)
    : QObject(parent), _debounce(DelayTimers::current().create()), _heldDay(DelayTimers::current().create()),
      _date(today()), _openKey(dateKey(_date))
{
    TodaySource::follow(this, &JournalEditor::_followDay);
    // "已保存 23:10" reads in the zone of now.
    TodaySource::followLocalTimes(this, &JournalEditor::saveStateChanged);
}

JournalEditor::~JournalEditor() { close(); }

AppStore* JournalEditor::store() const { return _store; }

void JournalEditor::setStore(AppStore* store)
{
    if (_store == store)
        return;
    // Must come before the swap, so that a pending draft is written to the store it was typed for.
    close();
    rewire(this, _store, store, &AppStore::changed,
           AppStore::onChangeOf(AppStore::Kind::journal, this, &JournalEditor::_onStoreChanged));
    if (_store) {
        connect(_store, &AppStore::saved, this, &JournalEditor::_onStoreSaved);
        connect(_store, &AppStore::saveStateChanged, this, &JournalEditor::_onStoreSaveStateChanged);
    }
    // Read once, so that the date and the key name the same day even if midnight passes between
    // the two uses.
    const QDate now = today();
    _open(now, dateKey(now));
}

TodayWeather* JournalEditor::weather() const { return _weather; }

void JournalEditor::setWeather(TodayWeather* weather)
{
    if (rewire(this, _weather, weather, &TodayWeather::changed, &JournalEditor::changed))
        emit changed();
}

SyncService* JournalEditor::sync() const { return _sync; }

void JournalEditor::setSync(SyncService* sync)
{
    if (rewire(this, _sync, sync, &SyncService::changed, &JournalEditor::pairingChanged))
        emit pairingChanged();
}

bool JournalEditor::paired() const { return _sync && _sync->status == CoupleStatus::bound; }

QString JournalEditor::dayKey() const { return dateKey(_date); }

// The part after '#' is the id: "DAY#17" gives "17", and a plain "DAY" gives an empty string.
QString JournalEditor::entryId() const
{
    const qsizetype hash = _openKey.indexOf(u'#');
    return hash < 0 ? QString() : _openKey.mid(hash + 1);
}

bool JournalEditor::isToday() const { return _date == today(); }

QString JournalEditor::dateLabel() const { return isToday() ? u"今天"_s : monthDay(_date); }

// Days that Lunar cannot convert show the weekday alone. A leap month gets its mark before the
// number, so leap month 6 reads "闰6月".
QString JournalEditor::lunarLine() const
{
    const std::optional<LunarDate> lunar = Lunar::fromSolar(_date);
    if (!lunar)
        return weekdayCn(_date);
    return Lunar::yearName(lunar->year) + u"年 · 农历"_s + (lunar->leap ? u"闰"_s : QString())
           + QString::number(lunar->month) + u"月"_s + lunarDayName(lunar->day) + u" · "_s + weekdayCn(_date);
}

void JournalEditor::setTitle(const QString& title)
{
    // An equal value starts no save, so a field that writes back the text it was just given after
    // a load leaves the entry untouched.
    if (title == _title)
        return;
    _title = title;
    _onEdited();
}

void JournalEditor::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    _onEdited();
}

QVariantList JournalEditor::tabs() const
{
    QVariantList tabs;
    if (!_store)
        return tabs;
    const QList<JournalEntry> entries = _store->journalEntriesOn(_date);
    // Labels count positions, not ids: when the first of three entries goes, the other two become
    // 1 and 2.
    for (int i = 0; i < entries.size(); ++i) {
        const QString key = journalKeyOf(entries[i]);
        tabs.append(QVariantMap{{u"key"_s, key}, {u"label"_s, u"第 %1 篇"_s.arg(i + 1)}, {u"open"_s, key == _openKey}});
    }
    return tabs;
}

// Judges the stored record, not the draft, so text still waiting for its save does not count yet.
bool JournalEditor::storedEmpty() const
{
    const std::optional<JournalEntry> entry = _stored();
    return !entry || entry->isEmpty();
}

bool JournalEditor::shared() const
{
    const std::optional<JournalEntry> entry = _stored();
    return entry && entry->shared;
}

QString JournalEditor::weatherText() const
{
    // Weather kept with the entry wins over the live source, which fills in when the record is
    // missing or has none.
    const std::optional<JournalEntry> entry = _stored();
    if (entry && !entry->weather.isEmpty())
        return entry->weather;
    return _weather ? _weather->textFor(dayKey()) : QString();
}

QString JournalEditor::saveLabel() const
{
    switch (_saveState) {
    case SaveState::idle: return u"自动保存"_s;
    case SaveState::pending: return u"保存中…"_s;
    case SaveState::saved:
        return u"已保存 "_s + QDateTime::fromMSecsSinceEpoch(_savedAtMs, Clock::current().zone()).toString(u"HH:mm"_s);
    case SaveState::unsaved: return u"未保存"_s;
    }
    return {};
}

QString JournalEditor::bodyLength() const { return QString::number(_text.size()) + u" 字"_s; }

bool JournalEditor::canAddImages() const { return _images.size() < JournalPictures::limit; }

QString JournalEditor::addImageTip() const
{
    if (_images.isEmpty())
        return u"添加图片（保存在本机）"_s;
    return u"添加图片（%1/%2，保存在本机）"_s.arg(_images.size()).arg(JournalPictures::limit);
}

void JournalEditor::goTo(QDate day)
{
    if (!day.isValid() || day > today())
        return;
    // The order matters. The flush comes first because _dropEmptyDraft judges the stored record,
    // and a further entry whose first words are still pending would look blank and be deleted.
    // Both work on _openKey, so they must run before _open changes it.
    flushSave();
    _dropEmptyDraft();
    _open(day, dateKey(day));
}

// Calendar days: a day is not always 86,400 seconds long where the clocks change.
void JournalEditor::previousDay() { goTo(_date.addDays(-1)); }
void JournalEditor::nextDay() { goTo(_date.addDays(1)); }
void JournalEditor::goToday() { goTo(today()); }

void JournalEditor::openEntryKey(const QString& key)
{
    if (!_store)
        return;
    // Flushed before the lookup, because the save can itself create the entry that is asked for.
    flushSave();
    if (_store->data().journal.find(key))
        _open(dateFromKey(journalKeyDate(key)), key);
}

void JournalEditor::addNewEntry()
{
    if (!_store)
        return;
    flushSave();
    // A blank further entry is dropped before the next one is made, so repeated calls do not pile
    // up empty entries.
    _dropEmptyDraft();
    JournalEntry entry{.date = dayKey(), .id = newTimeId(), .updatedAt = Clock::current().nowMs()};
    // Weather belongs to the day it was fetched on: an entry of another day gets none.
    if (_weather)
        entry.weather = _weather->textFor(dayKey());
    // Taken before the entry is moved into the store below.
    const QString key = journalKeyOf(entry);
    _store->addJournalEntry(std::move(entry));
    _open(_date, key);
}

void JournalEditor::flushSave()
{
    // An active timer is the sign of unsaved typing; without one there is nothing to write.
    // Stopping it keeps the same draft from being saved a second time.
    if (!_debounce->isActive())
        return;
    _debounce->stop();
    _saveCurrent();
}

void JournalEditor::noteWritten()
{
    if (!_debounce->isActive())
        _markSaved();
}

void JournalEditor::_followDay(QDate today, QDate previous)
{
    // Only a page that showed today follows the day over, its edit saved first; an earlier day
    // that someone went back to stays, no longer "今天". One being typed in stays until nobody
    // types, also through a second turn.
    const bool follows = TodaySource::followedDay(_date, previous, today) != _date || _heldDay->isActive();
    // With text in a focused field the move is put off; a blank draft or an unfocused page moves
    // at once. A running hold also counts as following, since by a second midnight the shown day
    // is no longer the previous one.
    if (follows && _editing && !_draftEmpty())
        _holdDay();
    else if (follows)
        goTo(today);
    // Sent even when the page stays where it is, because isToday and the date label depend on the
    // current day.
    emit changed();
}

void JournalEditor::_holdDay()
{
    // Further typing calls this again through _onEdited, so the idle time counts from the last
    // edit.
    _heldDay->start(followIdle, [this] { goToday(); });
}

void JournalEditor::close()
{
    flushSave();
    _dropEmptyDraft();
}

void JournalEditor::pickImages()
{
    if (!_store || !canAddImages())
        return;
    const int room = JournalPictures::limit - int(_images.size());
    // The key is captured now, while the callback may run after another entry was opened. The room
    // is counted again when the paths arrive, as pictures may have been added or removed by then.
    FilePicker::current().pick(
        FilePicker::Kind::images, room > 1, this,
        [this, key = _openKey](const QStringList& paths) { _addImagesTo(key, paths); },
        [this] { emit notice(u"打开相册失败，请重试"_s); });
}

void JournalEditor::pickTextFile()
{
    FilePicker::current().pick(
        FilePicker::Kind::textFiles, false, this,
        [this, key = _openKey](const QStringList& paths) {
            // An empty list ends quietly. A file that was read but holds no text also changes
            // nothing.
            if (paths.isEmpty())
                return;
            const JournalTextFile::Result file = JournalTextFile::read(paths.front());
            if (file.error)
                emit notice(*file.error);
            else if (!file.text.isEmpty())
                _appendTextTo(key, file.text);
        },
        [this] { emit notice(JournalTextFile::failedText); });
}

void JournalEditor::addImages(const QStringList& paths) { _addImagesTo(_openKey, paths); }

QStringList JournalEditor::_copyIn(const QStringList& paths, int room) const
{
    QStringList copies;
    for (const QString& path : paths) {
        // Counts successful copies rather than paths, so a failed one uses up no room: with room
        // for 2 and three paths of which the first fails, the second and third are taken. A room
        // of zero or less copies nothing.
        if (copies.size() >= room)
            break;
        if (const std::optional<QString> copy = JournalPictures::copyIn(_store->files(), path))
            copies.append(*copy);
    }
    return copies;
}

void JournalEditor::_addImagesTo(const QString& key, const QStringList& paths)
{
    if (!_store || paths.isEmpty())
        return;
    if (key == _openKey) {
        const QStringList copies = _copyIn(paths, JournalPictures::limit - int(_images.size()));
        if (copies.isEmpty())
            return;
        // The draft list grows first, because _persistImages stores _images as a whole.
        _images += copies;
        _persistImages();
        // Copies that no record took (the entry went meanwhile) belong to nothing.
        _store->_cleanupAttachments(copies, journalImagesFolder());
        return;
    }
    // Another entry was opened while the picker was up: the pictures go to the one they were picked for.
    const JournalEntry* entry = _store->data().journal.find(key);
    // Copied out of the record, so the pointer is not needed once the store is written. A missing
    // entry counts as one without pictures.
    const QStringList current = entry ? entry->images : QStringList();
    const QStringList copies = _copyIn(paths, JournalPictures::limit - int(current.size()));
    if (copies.isEmpty())
        return;
    _store->setJournalImages(key, current + copies);
    _store->_cleanupAttachments(copies, journalImagesFolder());
}

void JournalEditor::_appendTextTo(const QString& key, const QString& text)
{
    // Keeps a blank line between old and new text: "A" and "B" become "A", an empty line, "B".
    // With nothing kept, the new text stands alone.
    const auto joined = [&text](const QString& kept) { return kept.isEmpty() ? text : kept + u"\n\n"_s + text; };
    if (key == _openKey) {
        // Goes through the setter, so the import is saved after the usual delay like typing.
        setText(joined(_text.trimmed()));
        return;
    }
    // The entry it was picked for is no longer open: it goes straight into the store.
    // A copy: the store's writes below would move what a pointer into it points at.
    const JournalEntry* found = _store->data().journal.find(key);
    const std::optional<JournalEntry> entry = found ? std::optional(*found) : std::nullopt;
    const qsizetype hash = key.indexOf(u'#');
    // A key without '#' is the day's first entry, which saveJournal addresses by date. A further
    // entry is updated by id, with its title, mood and sharing passed back unchanged. One that has
    // gone meanwhile is added again under the same date and id.
    if (hash < 0) {
        _store->saveJournal(dateFromKey(key), entry ? entry->title : QString(),
                            joined(entry ? entry->text.trimmed() : QString()), entry ? entry->mood : std::nullopt);
    } else if (entry) {
        _store->updateJournalEntry(entry->id, entry->title, joined(entry->text.trimmed()), entry->mood, entry->shared,
                                   std::nullopt);
    } else {
        _store->addJournalEntry(JournalEntry{.date = key.left(hash), .id = key.mid(hash + 1), .text = text});
    }
}

void JournalEditor::removeImage(int index)
{
    if (!_store || index < 0 || index >= _images.size())
        return;
    const QString path = _images.takeAt(index);
    // The record has to let go of the path before the cleanup, which keeps files that a record
    // still refers to.
    _persistImages();
    // Deleted unless another record (another entry, the journal trash) still refers to it.
    _store->_cleanupAttachments({path}, journalImagesFolder());
}

QString JournalEditor::deleteEntry(const QString& key)
{
    if (!_store)
        return {};
    const bool open = key == _openKey;
    // What was typed last goes to the trash with the entry.
    if (open)
        flushSave();
    const JournalEntry* found = _store->data().journal.find(key);
    if (!found)
        return {};
    // These are read before the delete, after which found may no longer point at the entry.
    const bool blank = found->isEmpty();
    const QString date = found->date;
    // The day's first entry has no id and is addressed by its date instead.
    const std::optional<QString> trashKey = _store->deleteJournalEntry(found->id.isEmpty() ? date : found->id);
    if (open && trashKey) {
        const QList<JournalEntry> rest = _store->journalEntriesOn(_date);
        // Opens the last entry left on the day, or the plain day key when none is left. _open also
        // replaces the draft, so the deleted text is not written back.
        _open(_date, rest.isEmpty() ? dayKey() : journalKeyOf(rest.back()));
    }
    return blank ? QString() : trashKey.value_or(QString());
}

bool JournalEditor::restore(const QString& trashKey) { return _store && _store->restoreJournalTrash(trashKey); }

void JournalEditor::toggleShared()
{
    if (!paired())
        return;
    // A value here implies that _store is set, so it needs no check of its own.
    if (const std::optional<JournalEntry> entry = _stored()) {
        Haptics::current().selectionClick();
        _store->setJournalSharedById(entry->id.isEmpty() ? entry->date : entry->id, !entry->shared);
    }
}

void JournalEditor::setEditing(bool editing)
{
    // Set before _onStoreChanged runs, which returns early while _editing is true; this call picks
    // up the changes held back during typing.
    _editing = editing;
    if (editing)
        return;
    _onStoreChanged();
    if (_heldDay->isActive())
        goToday();
}

// The journal holds each entry under its journal key.
std::optional<JournalEntry> JournalEditor::_stored() const
{
    // Handed out as a copy, since a pointer into the journal may not survive the next write to the
    // store.
    const JournalEntry* entry = _store ? _store->data().journal.find(_openKey) : nullptr;
    return entry ? std::optional(*entry) : std::nullopt;
}

bool JournalEditor::_isFurther() const { return _openKey.contains(u'#'); }

// Replaces the draft without saving it. A timer left running would later write the new entry's
// draft, and the old text would be lost, so callers flush first.
void JournalEditor::_open(QDate day, const QString& key)
{
    _heldDay->stop(); // a day chosen is no day to follow
    _date = day;
    _openKey = key;
    _loadEntry();
    emit changed();
}

void JournalEditor::_loadEntry()
{
    const std::optional<JournalEntry> entry = _stored();
    _title = entry ? entry->title : QString();
    _text = entry ? entry->text : QString();
    _images = entry ? entry->images : QStringList();
    // A freshly loaded draft has nothing to wait for, so a save of the previous entry that
    // finishes later cannot mark this one as saved.
    _saveState = SaveState::idle;
    _awaitedStep.reset();
    emit draftChanged();
    emit imagesChanged();
    emit saveStateChanged();
}

void JournalEditor::_onEdited()
{
    // A save already on its way no longer holds all that is typed.
    _awaitedStep.reset();
    emit draftChanged();
    _setSaveState(SaveState::pending);
    // The delay counts from the last edit: changes at 0 and 300 ms lead to one save at 800 ms.
    _debounce->start(std::chrono::milliseconds(saveDelayMs), [this] {
        _saveCurrent();
        _markSaved();
    });
    if (!_heldDay->isActive())
        return;
    // Emptying the fields ends the hold at once. goToday flushes the save started just above
    // before it leaves the day.
    if (_draftEmpty())
        goToday();
    else
        _holdDay();
}

bool JournalEditor::_draftEmpty() const
{
    // Whitespace alone counts as empty, but a single picture does not.
    return _title.trimmed().isEmpty() && _text.trimmed().isEmpty() && _images.isEmpty();
}

void JournalEditor::_saveCurrent()
{
    if (!_store)
        return;
    const std::optional<JournalEntry> entry = _stored();
    // The draft carries neither mood nor sharing, so both are taken from the record and passed
    // back, or saving text would reset them.
    const std::optional<Mood> mood = entry ? entry->mood : std::nullopt;
    // Keeps _onStoreChanged from reloading the draft in response to this write. The rollback
    // restores the flag on the early return too.
    const QScopedValueRollback writing(_writing, true);
    if (!_isFurther()) {
        _store->saveJournal(_date, _title, _text, mood);
    } else if (!entry) {
        // A further entry emptied away (or merged away) comes back under its own key once it holds something.
        if (_title.trimmed().isEmpty() && _text.trimmed().isEmpty() && _images.isEmpty())
            return;
        // The pictures go along here because the record is new; for an existing one _persistImages
        // stores them separately.
        _store->addJournalEntry(
            JournalEntry{.date = dayKey(), .id = entryId(), .title = _title, .text = _text, .images = _images});
    } else {
        _store->updateJournalEntry(entry->id, _title, _text, mood, entry->shared, std::nullopt);
    }
}

// An untouched further entry goes: the store removes a blank entry without putting it in the
// journal trash, so drafts never push real deleted entries (and their pictures) out of it.
void JournalEditor::_dropEmptyDraft()
{
    if (!_store || !_isFurther())
        return;
    const std::optional<JournalEntry> entry = _stored();
    // Only a further entry can get here; the day's first entry is left alone even when blank.
    if (entry && entry->isEmpty()) {
        const QScopedValueRollback writing(_writing, true);
        _store->deleteJournalEntry(entry->id);
    }
}

void JournalEditor::_persistImages()
{
    const QScopedValueRollback writing(_writing, true);
    // Pictures are stored onto an existing record, so one is created first from the title and text
    // typed so far.
    if (!_stored()) {
        if (_isFurther())
            _store->addJournalEntry(JournalEntry{.date = dayKey(), .id = entryId(), .title = _title, .text = _text});
        else
            _store->saveJournal(_date, _title, _text, std::nullopt);
    }
    _store->setJournalImages(_openKey, _images);
    _markSaved();
    emit imagesChanged();
}

// What was written reads "已保存" once the store has it on disk, not before.
void JournalEditor::_markSaved()
{
    if (!_store)
        return;
    _awaitedStep = _store->changeSteps();
    // Asks at once, because the store may already be durable and send no further signal for this
    // step.
    _onStoreSaveStateChanged();
}

void JournalEditor::_onStoreSaved(quint64 step)
{
    // Waiting for step 7, a report of step 6 is ignored, while 7 or 9 completes the wait, since a
    // later step includes the earlier ones.
    if (!_awaitedStep || step < *_awaitedStep)
        return;
    _awaitedStep.reset();
    _savedAtMs = Clock::current().nowMs();
    _setSaveState(SaveState::saved);
}

void JournalEditor::_onStoreSaveStateChanged()
{
    if (!_awaitedStep)
        return;
    // The awaited step is kept in the read-only, saving and failing states, so a later durable
    // save can still complete it. Failing reads as pending, while read-only reads as unsaved.
    switch (_store->saveState()) {
    case AppStore::SaveState::durable: _onStoreSaved(*_awaitedStep); break;
    case AppStore::SaveState::readOnly: _setSaveState(SaveState::unsaved); break;
    case AppStore::SaveState::saving:
    case AppStore::SaveState::failing: _setSaveState(SaveState::pending); break;
    }
}

void JournalEditor::_setSaveState(SaveState state)
{
    if (_saveState == state)
        return;
    _saveState = state;
    emit saveStateChanged();
}

// Outside changes (a merge, the mood sheet, undo) reach the editor only while nobody types in it.
void JournalEditor::_onStoreChanged()
{
    // Sent before the guard, because tabs, sharing and weather read the store directly and must
    // refresh even while someone types.
    emit changed();
    if (_writing || _editing || _debounce->isActive())
        return;
    const std::optional<JournalEntry> entry = _stored();
    // A change to some other entry leaves the draft equal and is skipped; reloading would reset
    // the save label for nothing. Without a record, a wholly empty draft counts as equal.
    const bool same = entry ? entry->title == _title && entry->text == _text && entry->images == _images
                            : _title.isEmpty() && _text.isEmpty() && _images.isEmpty();
    if (!same)
        _loadEntry();
}

} // namespace veyra
