#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace veyra {

// Finds records of one collection by id in about constant time. Each id remembers where its
// record was last seen; a look-up checks that place and its neighbourhood first (insertions and
// removals move records by a few places), and searches the whole collection only for an id it
// has not seen, or whose record moved far. The collection stays the one truth: a remembered
// place is a guess that every look-up checks, so any change of the collection is safe.
template <typename Record>
class PositionHints {
public:
    // The first record with the id, or nullptr.
    [[nodiscard]] Record* find(QList<Record>& records, const QString& id)
    {
        const qsizetype at = locate(std::as_const(records), id);
        return at < 0 ? nullptr : &records[at];
    }

    // A copy of the record with the id, or nothing.
    [[nodiscard]] std::optional<Record> copy(const QList<Record>& records, const QString& id)
    {
        const qsizetype at = locate(records, id);
        return at < 0 ? std::nullopt : std::optional<Record>(records.at(at));
    }

    // The position of the record with the id, or -1.
    [[nodiscard]] qsizetype locate(const QList<Record>& records, const QString& id)
    {
        const auto hint = _at.find(id);
        if (hint != _at.end()) {
            const qsizetype seen = *hint;
            for (qsizetype distance = 0; distance <= nearby; ++distance) {
                for (const qsizetype at : {seen - distance, seen + distance}) {
                    if (at >= 0 && at < records.size() && records.at(at).id == id) {
                        *hint = at;
                        return at;
                    }
                }
            }
        }
        const qsizetype at = indexOf(records, id);
        if (at < 0) {
            if (hint != _at.end())
                _at.erase(hint);
        } else if (hint != _at.end()) {
            // Moved far: so have its neighbours, most likely.
            relearn(records);
        } else {
            _at.insert(id, at);
        }
        return at;
    }

    // The positions of the records with these ids, in no order; an id without a record has none.
    // The ids not seen before are searched for together, in one pass over the collection: one
    // pass each would search it whole for every row of a view's first look-up after a load.
    [[nodiscard]] QList<qsizetype> locateAll(const QList<Record>& records, const QSet<QString>& ids)
    {
        QList<qsizetype> places;
        QSet<QString> unseen;
        for (const QString& id : ids) {
            if (!_at.contains(id)) {
                unseen.insert(id);
            } else if (const qsizetype at = locate(records, id); at >= 0) {
                places.append(at);
            }
        }
        for (qsizetype at = 0; at < records.size() && !unseen.isEmpty(); ++at) {
            if (unseen.remove(records.at(at).id)) {
                _at.insert(records.at(at).id, at);
                places.append(at);
            }
        }
        return places;
    }

    // Remembers where the records a scan of the whole collection picked lie (`picked` points into
    // `records`), so that the look-ups of them that follow, as a view's rows are ticked or edited,
    // search nothing. An id already remembered keeps its place, which a look-up checks anyway.
    template <typename Pointers>
    const Pointers& remember(const QList<Record>& records, const Pointers& picked)
    {
        for (const Record* record : picked) {
            if (!_at.contains(record->id))
                _at.insert(record->id, record - records.constData());
        }
        return picked;
    }

private:
    static constexpr qsizetype nearby = 32;

    static qsizetype indexOf(const QList<Record>& records, const QString& id)
    {
        for (qsizetype at = 0; at < records.size(); ++at) {
            if (records.at(at).id == id)
                return at;
        }
        return -1;
    }

    void relearn(const QList<Record>& records)
    {
        _at.clear();
        _at.reserve(records.size());
        // Backwards, so the first of records sharing an id is the one remembered.
        for (qsizetype at = records.size() - 1; at >= 0; --at)
            _at.insert(records.at(at).id, at);
    }

    QHash<QString, qsizetype> _at;
};

} // namespace veyra
