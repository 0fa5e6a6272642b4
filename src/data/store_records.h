#pragma once

// Helpers that the store's operations share: finding records by id and picking records in a
// display order. Only the store's own sources include this.

#include "data/app_store.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>

namespace veyra::store {

// The first record with the id, or nullptr.
template <typename Records>
auto findById(Records& records, const QString& id) -> decltype(&*std::begin(records))
{
    for (auto& record : records) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

// A copy of the first record with the id, or nothing: callers never keep pointers into the document.
template <typename Records>
auto copyById(const Records& records, const QString& id)
    -> std::optional<std::remove_cvref_t<decltype(*std::begin(records))>>
{
    if (const auto* record = findById(records, id))
        return *record;
    return std::nullopt;
}

// Pointers to every record, in document order, for the manual-order helpers.
template <typename Records>
auto pointersTo(Records& records)
{
    QList<decltype(&*std::begin(records))> pointers;
    pointers.reserve(records.size());
    for (auto& record : records)
        pointers.append(&record);
    return pointers;
}

// Pointers to the records that `keep` accepts, in the order of `less` (a strict weak order);
// records that `less` does not tell apart keep their document order.
template <typename Records, typename Keep, typename Less>
auto selectSorted(Records& records, Keep keep, Less less)
{
    QList<decltype(&*std::begin(records))> picked;
    for (auto& record : records) {
        if (keep(record))
            picked.append(&record);
    }
    std::stable_sort(picked.begin(), picked.end(), [&less](const auto* a, const auto* b) { return less(*a, *b); });
    return picked;
}

// Display order of a list's undone items: manual place; then dated before undated, dated ones
// by date key; then list position.
inline bool itemDisplayLess(const ListItem& a, const ListItem& b)
{
    if (const int manual = AppStore::compareManualSort(a.sort, b.sort))
        return manual < 0;
    const bool aDated = !a.date.isEmpty();
    const bool bDated = !b.date.isEmpty();
    if (aDated != bDated)
        return aDated;
    return aDated && a.date < b.date;
}

// The list's undone items in display order, as pointers into the list.
template <typename List>
auto undoneItemsOf(List& list)
{
    return selectSorted(
        list.items, [](const ListItem& item) { return !item.done; }, itemDisplayLess);
}

} // namespace veyra::store
