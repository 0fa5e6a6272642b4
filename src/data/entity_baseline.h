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

    // Forgets one key, so that its disappearance leaves no tombstone.
    void forget(const QString& key) { _entries.remove(key); }

    [[nodiscard]] bool contains(const QString& key) const { return _entries.contains(key); }
    [[nodiscard]] qsizetype size() const { return _entries.size(); }

private:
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
