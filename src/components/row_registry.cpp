#include "components/row_registry.h"

namespace veyra {

RowRegistry::RowRegistry(QObject* parent) : QObject(parent) {}

void RowRegistry::add(const QString& key, QObject* row)
{
    // A row whose key changed leaves no entry under its old key.
    _rows.removeIf([&](const auto& entry) { return entry.value() == row && entry.key() != key; });
    _rows.insert(key, row);
}

void RowRegistry::remove(const QString& key, QObject* row)
{
    const auto found = _rows.constFind(key);
    if (found != _rows.cend() && (found->isNull() || found->data() == row))
        _rows.erase(found);
}

QObject* RowRegistry::find(const QString& key) const { return _rows.value(key).data(); }

} // namespace veyra
