#pragma once

#include "data/app_data.h"
#include "data/document_saver.h"
#include "data/entity_baseline.h"
#include "util/attachments.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

namespace veyra {

class PrefsStore;

// Entity key to deletion time in ms: what other devices must delete too. Kept 30 days.
using TombstoneMap = QHash<QString, qint64>;

// The single owner of the user document and its tombstones. Every operation that changes the
// document ends with one change step (`_changed`): purge the item trash, stamp what changed,
// record tombstones for what vanished, notify, save, and delete attachment files nothing refers
// to any more. Listeners of `changed` run synchronously, in the order they connected.
//
// Screens and the sync engine read `data()` and call operations with ids; nobody keeps a pointer
// or reference into the document across a change.
class AppStore : public QObject {
    Q_OBJECT
    // Whether the stored document could not be read at load; the screens tell the user.
    Q_PROPERTY(DocumentState documentState READ documentState CONSTANT)

public:
    enum class DocumentState {
        readable,         // loaded, or nothing was stored yet
        unreadableKept,   // could not be read; its text is kept under a backup key
        unreadableLocked, // could not be read nor backed up; the stored text is never overwritten
    };
    Q_ENUM(DocumentState)

    static constexpr qint64 tombstoneLifetimeMs = 2'592'000'000;  // 30 days
    static constexpr qint64 trashAgeLimitMs = 2'592'000'000;      // 30 days
    static constexpr int trashSizeLimit = 30;

    explicit AppStore(AttachmentFiles files, QObject* parent = nullptr);
    ~AppStore() override;

    // Reads the document and the tombstones. Without a preferences store the initial document is
    // used and nothing is ever saved.
    void load(PrefsStore* prefs);

    [[nodiscard]] const AppData& data() const { return _data; }
    // For code that writes into the document directly; it must run `_changed` afterwards.
    [[nodiscard]] AppData& mutableData() { return _data; }
    [[nodiscard]] DocumentState documentState() const { return _documentState; }

    [[nodiscard]] const TombstoneMap& tombs() const { return _tombs; }
    // The merged map of a device merge replaces the content.
    void setTombs(TombstoneMap tombs) { _tombs = std::move(tombs); }

    // Replaces the whole document without stamping anything or recording tombstones.
    void replaceData(AppData data);

    // The change step; every operation that changed the document calls it once at its end.
    void _changed();

    [[nodiscard]] QString _genId() const;

    // Removes entries older than 30 days and beyond the 30 newest; sorts the rest newest first.
    // Returns what was removed.
    static QList<TrashEntry> _purgeTrashEntries(QList<TrashEntry>& trash);
    // Drops tombstones older than 30 days; one exactly 30 days old stays.
    static void pruneTombstones(TombstoneMap& tombs);

    // Manual order on `sort` (0 = no manual place): placed records first, ascending. Zero when
    // neither is placed or both hold the same place.
    [[nodiscard]] static int compareManualSort(qint64 a, qint64 b);
    // The `sort` that puts a record before all given ones; renumbers them 20, 40, … and gives 10
    // when the smallest place is already 1.
    template <typename Record>
    static qint64 _frontSort(const QList<Record*>& records);
    template <typename Record>
    static void _renumber(const QList<Record*>& records);
    // Moves the record at `from` to `to`, renumbers, and runs the change step.
    template <typename Record>
    void _reorderIn(QList<Record*> records, qsizetype from, qsizetype to);

    // Every attachment and journal image path that a record refers to.
    [[nodiscard]] QSet<QString> _referencedAttachments() const;
    // Deletes, after the current change has finished, those of the files that nothing refers to.
    void _cleanupAttachments(const QStringList& paths, const QString& folder);
    // Deletes every file of the two attachment folders that nothing refers to.
    void purgeUnusedAttachments();

    [[nodiscard]] const AttachmentFiles& files() const { return _files; }

    // Blocks until every save started so far has reached the preferences store.
    void waitForSaves();

    // ---- Tasks

    // ---- Lists, items and the item trash

    // ---- Co-edits of the partner's lists

    // ---- Habits

    // ---- Journal entries and the journal trash

    // ---- Milestones

    // ---- Merging another copy of the document

signals:
    void changed();

private:
    void _loadDocument();
    void _loadTombstones();
    void _persistTombstones();
    void _persist();
    void _migrateInboxToUnfiled();
    void _cleanupPurged(const QList<TrashEntry>& purged);

    AttachmentFiles _files;
    PrefsStore* _prefs = nullptr;
    std::unique_ptr<DocumentSaver> _saver;
    AppData _data;
    EntityBaseline _baseline;
    TombstoneMap _tombs;
    DocumentState _documentState = DocumentState::readable;
};

template <typename Record>
qint64 AppStore::_frontSort(const QList<Record*>& records)
{
    qint64 smallest = 0;
    for (const Record* record : records) {
        if (record->sort != 0 && (smallest == 0 || record->sort < smallest))
            smallest = record->sort;
    }
    if (smallest == 0)
        return 0;
    if (smallest != 1)
        return smallest - 1;
    qint64 next = 20;
    for (Record* record : records) {
        record->sort = next;
        next += 20;
    }
    return 10;
}

template <typename Record>
void AppStore::_renumber(const QList<Record*>& records)
{
    qint64 next = 10;
    for (Record* record : records) {
        record->sort = next;
        next += 10;
    }
}

template <typename Record>
void AppStore::_reorderIn(QList<Record*> records, qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from >= records.size() || to >= records.size())
        return;
    records.move(from, to);
    _renumber(records);
    _changed();
}

} // namespace veyra
