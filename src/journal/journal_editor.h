#pragma once

#include "data/journal_entry.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

class AppStore;
class DelayTimer;
class SyncService;
class TodayWeather;

// The journal editor of the days tab: the shown day, the entry open in it by its journal key, and
// what is typed, saved through the store half a second after the last change. Every way out of an
// entry (another day, another entry, a new one, closing) writes a pending save first, so a save
// never lands in the wrong entry. It keeps no copy of records: derived values read the store.
// Someone typing in today's entry at midnight keeps it under their hands: the editor follows the
// new day once they leave the fields, empty them, or stop typing for a while.
class JournalEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("journal/today_weather.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(veyra::TodayWeather* weather READ weather WRITE setWeather NOTIFY changed)
    // The couple's state: an entry is shared with the partner only while paired.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY pairingChanged)
    Q_PROPERTY(bool paired READ paired NOTIFY pairingChanged)
    Q_PROPERTY(QDate date READ date NOTIFY changed)
    Q_PROPERTY(QString dayKey READ dayKey NOTIFY changed)
    // The id EntryMood opens the entry by: empty for the day's first entry.
    Q_PROPERTY(QString entryId READ entryId NOTIFY changed)
    Q_PROPERTY(QString openKey READ openKey NOTIFY changed)
    Q_PROPERTY(bool isToday READ isToday NOTIFY changed)
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY changed)
    Q_PROPERTY(QString lunarLine READ lunarLine NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY draftChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY draftChanged)
    Q_PROPERTY(QStringList images READ images NOTIFY imagesChanged)
    // The day's entries as {key, label, open} for the entry tabs.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(bool stored READ stored NOTIFY changed)
    Q_PROPERTY(bool storedEmpty READ storedEmpty NOTIFY changed)
    Q_PROPERTY(bool shared READ shared NOTIFY changed)
    Q_PROPERTY(QString weatherText READ weatherText NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY saveStateChanged)
    Q_PROPERTY(QString bodyLength READ bodyLength NOTIFY draftChanged)
    Q_PROPERTY(bool canAddImages READ canAddImages NOTIFY imagesChanged)
    Q_PROPERTY(QString addImageTip READ addImageTip NOTIFY imagesChanged)

public:
    // `saved` only once the save is on disk; `unsaved` while the store cannot write at all.
    enum class SaveState { idle, pending, saved, unsaved };
    static constexpr int saveDelayMs = 500;
    // How long someone may pause in a field before a day that turned meanwhile is followed.
    static constexpr std::chrono::minutes followIdle{5};

    explicit JournalEditor(QObject* parent = nullptr);
    ~JournalEditor() override;

    [[nodiscard]] AppStore* store() const;
    // Opens today's first entry of that store.
    void setStore(AppStore* store);
    [[nodiscard]] TodayWeather* weather() const;
    void setWeather(TodayWeather* weather);
    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] bool paired() const;

    [[nodiscard]] QDate date() const { return _date; }
    [[nodiscard]] QString dayKey() const;
    [[nodiscard]] QString openKey() const { return _openKey; }
    [[nodiscard]] QString entryId() const;
    [[nodiscard]] bool isToday() const;
    [[nodiscard]] QString dateLabel() const;
    [[nodiscard]] QString lunarLine() const;
    [[nodiscard]] QString title() const { return _title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString text() const { return _text; }
    void setText(const QString& text);
    [[nodiscard]] QStringList images() const { return _images; }
    [[nodiscard]] QVariantList tabs() const;
    [[nodiscard]] bool stored() const { return _stored().has_value(); }
    [[nodiscard]] bool storedEmpty() const;
    [[nodiscard]] bool shared() const;
    [[nodiscard]] QString weatherText() const;
    [[nodiscard]] SaveState saveState() const { return _saveState; }
    [[nodiscard]] bool pending() const { return _saveState == SaveState::pending; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] QString bodyLength() const;
    [[nodiscard]] bool canAddImages() const;
    [[nodiscard]] QString addImageTip() const;

    // Shows another day (its first entry); days after today are not shown.
    Q_INVOKABLE void goTo(QDate day);
    Q_INVOKABLE void previousDay();
    Q_INVOKABLE void nextDay();
    Q_INVOKABLE void goToday();
    // Opens a stored entry and its day; nothing when no entry is stored under the key.
    Q_INVOKABLE void openEntryKey(const QString& key);
    // "再写一篇": a further entry of the shown day, stored at once.
    Q_INVOKABLE void addNewEntry();
    // Writes a pending save now.
    Q_INVOKABLE void flushSave();
    // The open entry was written beside the editor (its mood was picked): the label says so
    // once that is on disk, unless typing is still waiting to be saved.
    Q_INVOKABLE void noteWritten();
    // The editor goes away: a pending save is written and an untouched further entry dropped.
    Q_INVOKABLE void close();

    // The add-image button and the "导入文本文件" action: ask the file picker, then add to the
    // entry that was open when they were asked, also when another one was opened meanwhile.
    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void pickTextFile();
    // Copies the pictures in (as many as still fit) and stores them with the open entry.
    Q_INVOKABLE void addImages(const QStringList& paths);
    Q_INVOKABLE void removeImage(int index);

    // "删除" of the editor, the history and the reader: moves the entry stored under that journal
    // key to the journal trash; when it is the open one, what remains of its day is opened, so
    // typing on never brings it back. The key to restore it by, or empty when nothing went to the
    // trash: none is stored there, or it was blank and is removed outright.
    Q_INVOKABLE QString deleteEntry(const QString& key);
    Q_INVOKABLE bool restore(const QString& trashKey);
    // The share pill: the open entry is shown to the partner or no longer; only while paired.
    Q_INVOKABLE void toggleShared();
    // The text field or the title field has the keyboard focus: outside changes wait.
    Q_INVOKABLE void setEditing(bool editing);

signals:
    void changed();
    // A short message for the user, shown as a toast.
    void notice(const QString& text);
    void draftChanged();
    void imagesChanged();
    void saveStateChanged();
    void pairingChanged();

private:
    [[nodiscard]] std::optional<JournalEntry> _stored() const;
    [[nodiscard]] bool _isFurther() const;
    void _open(QDate day, const QString& key);
    void _followDay(QDate today, QDate previous);
    // Waits to follow the day that turned while someone types: until they leave the fields,
    // empty them or pause for `followIdle`.
    void _holdDay();
    [[nodiscard]] bool _draftEmpty() const;
    void _loadEntry();
    void _onEdited();
    void _saveCurrent();
    void _dropEmptyDraft();
    void _persistImages();
    [[nodiscard]] QStringList _copyIn(const QStringList& paths, int room) const;
    void _addImagesTo(const QString& key, const QStringList& paths);
    void _appendTextTo(const QString& key, const QString& text);
    void _markSaved();
    void _onStoreSaved(quint64 step);
    void _onStoreSaveStateChanged();
    void _setSaveState(SaveState state);
    void _onStoreChanged();

    QPointer<AppStore> _store;
    QPointer<TodayWeather> _weather;
    QPointer<SyncService> _sync;
    std::unique_ptr<DelayTimer> _debounce;
    // Runs while the day turned under the typing and is not followed yet.
    std::unique_ptr<DelayTimer> _heldDay;
    QDate _date;
    QString _openKey;
    QString _title;
    QString _text;
    QStringList _images;
    SaveState _saveState = SaveState::idle;
    qint64 _savedAtMs = 0;
    // The store's change step the label waits for to become durable.
    std::optional<quint64> _awaitedStep;
    bool _editing = false;
    bool _writing = false;
};

} // namespace veyra
