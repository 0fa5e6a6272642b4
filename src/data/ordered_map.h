#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace veyra {

// A map from text keys that keeps its keys in insertion order, as the document's journal and a
// habit's day records need. Replacing a value keeps the key's place.
template <typename V>
class OrderedMap {
public:
    using Entry = std::pair<QString, V>;

    [[nodiscard]] qsizetype size() const { return _entries.size(); }
    [[nodiscard]] bool isEmpty() const { return _entries.isEmpty(); }
    [[nodiscard]] bool contains(const QString& key) const { return _index.contains(key); }

    [[nodiscard]] const V* find(const QString& key) const
    {
        const auto it = _index.constFind(key);
        return it == _index.cend() ? nullptr : &_entries[*it].second;
    }
    [[nodiscard]] V* find(const QString& key)
    {
        const auto it = _index.constFind(key);
        return it == _index.cend() ? nullptr : &_entries[*it].second;
    }

    // Room for this many keys, so that filling the map does not grow it step by step.
    void reserve(qsizetype size)
    {
        _entries.reserve(size);
        _index.reserve(size);
    }

    // Appends a new key; a known key keeps its place and takes the new value.
    void insert(const QString& key, V value)
    {
        if (V* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        _index.insert(key, _entries.size());
        _entries.append(Entry(key, std::move(value)));
    }

    bool remove(const QString& key)
    {
        const auto it = _index.constFind(key);
        if (it == _index.cend())
            return false;
        const qsizetype position = *it;
        _entries.removeAt(position);
        _index.erase(it);
        for (qsizetype i = position; i < _entries.size(); ++i)
            _index[_entries[i].first] = i;
        return true;
    }

    [[nodiscard]] QStringList keys() const
    {
        QStringList result;
        result.reserve(_entries.size());
        for (const Entry& entry : _entries)
            result.append(entry.first);
        return result;
    }

    // The entries ordered by key as QString compares them, the order in which JSON objects are
    // written.
    [[nodiscard]] QList<const Entry*> sortedByKey() const
    {
        QList<const Entry*> sorted;
        sorted.reserve(_entries.size());
        for (const Entry& entry : _entries)
            sorted.append(&entry);
        const auto byKey = [](const Entry* a, const Entry* b) { return a->first < b->first; };
        if (!std::is_sorted(sorted.cbegin(), sorted.cend(), byKey))
            std::sort(sorted.begin(), sorted.end(), byKey);
        return sorted;
    }

    // Read-only iteration in insertion order; change values through find().
    [[nodiscard]] auto begin() const { return _entries.cbegin(); }
    [[nodiscard]] auto end() const { return _entries.cend(); }

    // Equal when the same keys hold equal values in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._entries == b._entries; }

private:
    QList<Entry> _entries;
    QHash<QString, qsizetype> _index; // key to position in _entries
};

} // namespace veyra
