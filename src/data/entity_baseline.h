#pragma once

#include "data/app_data.h"

#include <QHash>
#include <QString>

#include <variant>

namespace veyra {

// The content of every entity as of the last change step, keyed by entity key: the id of a task,
// list, list item (also while it sits in the item trash), habit or milestone, and "j:" plus the
// journal entry key for a journal entry. Content is compared without the change stamp, and for a
// list without its items, so only the entities that really changed are stamped.
//
// The baseline keeps record copies rather than JSON texts: Qt's implicit sharing makes the copies
// cheap, and comparing fields costs far less than encoding every entity on every change.
class EntityBaseline {
public:
    // Forgets everything and records the document as it is.
    void rebuild(const AppData& data);

    // Stamps `now` on every entity that is new or differs from the baseline, moves the baseline to
    // the document, and returns the keys of the entities that vanished.
    [[nodiscard]] QStringList diffTouch(AppData& data, qint64 now);

    // The same for one entity that an operation touched: stamps `now` on it when it is new or
    // differs, and records it.
    void touch(const QString& key, PlanTask& task, qint64 now);
    void touch(const QString& key, TaskList& list, qint64 now);
    void touch(const QString& key, ListItem& item, qint64 now);
    void touch(const QString& key, Habit& habit, qint64 now);
    void touch(const QString& key, Milestone& milestone, qint64 now);
    void touch(const QString& key, JournalEntry& entry, qint64 now);
    // Forgets a touched entity that is no longer in the document; true when the baseline held
    // it, so that its disappearance needs a tombstone.
    bool vanish(const QString& key) { return _entries.remove(key) > 0; }

    // The keys on which baseline and document disagree: content that differs, entities the
    // baseline lacks and keys it holds beyond the document. Empty right after a change step.
    [[nodiscard]] QStringList disagreements(const AppData& data) const;

    // Forgets one key, so that its disappearance leaves no tombstone.
    void forget(const QString& key) { _entries.remove(key); }

    [[nodiscard]] bool contains(const QString& key) const { return _entries.contains(key); }
    [[nodiscard]] qsizetype size() const { return _entries.size(); }

private:
    template <typename Record>
    void touchRecord(const QString& key, Record& record, qint64 now);

    using Content = std::variant<PlanTask, TaskList, ListItem, Habit, Milestone, JournalEntry>;
    struct Entry {
        Content content;
        quint64 generation = 0;
    };

    QHash<QString, Entry> _entries;
    quint64 _generation = 0;
};

// The entity key of a journal entry stored under the given journal entry key.
[[nodiscard]] QString journalEntityKey(const QString& journalKey);

} // namespace veyra
