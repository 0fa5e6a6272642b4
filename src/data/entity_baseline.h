#pragma once

#include "data/app_data.h"

#include <QHash>
#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

namespace veyra {

// The content of every entity as of the last change step, keyed by its kind and entity key: the id
// of a task, list, list item (also while it sits in the item trash), habit or milestone, and "j:"
// plus the journal entry key for a journal entry. Ids are unique within a kind only (a merge, a
// restore or the partner can bring a task and a habit of one id), so the kind is part of the key.
// Content is compared without the change stamp, and for a list without its items, so only the
// entities that really changed are stamped.
//
// The baseline keeps record copies rather than JSON texts: Qt's implicit sharing makes the copies
// cheap, and comparing fields costs far less than encoding every entity on every change.
class EntityBaseline {
public:
    // Forgets everything and records the document as it is.
    void rebuild(const AppData& data);

    // Stamps `now` on every entity that is new or differs from the baseline, moves the baseline to
    // the document, and returns the keys that need a tombstone: those of the entities that vanished
    // and whose key no entity of another kind holds.
    [[nodiscard]] QStringList diffTouch(AppData& data, qint64 now);

    // The same for one entity that an operation touched: stamps `now` on it when it is new or
    // differs, and records it.
    void touch(const QString& key, PlanTask& task, qint64 now);
    void touch(const QString& key, TaskList& list, qint64 now);
    void touch(const QString& key, ListItem& item, qint64 now);
    void touch(const QString& key, Habit& habit, qint64 now);
    void touch(const QString& key, Milestone& milestone, qint64 now);
    void touch(const QString& key, JournalEntry& entry, qint64 now);
    // Forgets a touched entity of the record's kind that is no longer in the document; true when
    // its disappearance needs a tombstone: the baseline held it, and no entity of another kind
    // holds its key (a tombstone removes every copy of its key, whatever the kind).
    template <typename Record>
    bool vanish(const QString& key)
    {
        return _entries.remove(keyOf<Record>(key)) > 0 && !heldByAnyKind(key);
    }

    // The keys on which baseline and document disagree: content that differs, entities the
    // baseline lacks and keys it holds beyond the document. Empty right after a change step.
    [[nodiscard]] QStringList disagreements(const AppData& data) const;

    // Forgets one entity of the record's kind, so that its disappearance leaves no tombstone.
    template <typename Record>
    void forget(const QString& key)
    {
        _entries.remove(keyOf<Record>(key));
    }

private:
    template <typename Record>
    void touchRecord(const QString& key, Record& record, qint64 now);

    using Content = std::variant<PlanTask, TaskList, ListItem, Habit, Milestone, JournalEntry>;
    struct Entry {
        Content content;
        quint64 generation = 0;
    };
    // The kind is the record's place in Content.
    using Key = std::pair<qsizetype, QString>;
    template <typename Record, typename... Kinds>
    static constexpr qsizetype kindIn(std::type_identity<std::variant<Kinds...>>)
    {
        constexpr bool matches[] = {std::is_same_v<Record, Kinds>...};
        for (qsizetype kind = 0; kind < qsizetype(sizeof...(Kinds)); ++kind) {
            if (matches[kind])
                return kind;
        }
        return -1;
    }
    [[nodiscard]] bool heldByAnyKind(const QString& key) const;
    template <typename Record>
    [[nodiscard]] static Key keyOf(const QString& key)
    {
        static_assert(kindIn<Record>(std::type_identity<Content>()) >= 0, "not an entity record");
        return {kindIn<Record>(std::type_identity<Content>()), key};
    }

    QHash<Key, Entry> _entries;
    quint64 _generation = 0;
};

// The entity key of a journal entry stored under the given journal entry key.
[[nodiscard]] QString journalEntityKey(const QString& journalKey);

} // namespace veyra
