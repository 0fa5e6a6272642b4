#include "components/row_registry.h"

namespace veyra {

RowRegistry::RowRegistry(QObject* parent) : QObject(parent) {}

void RowRegistry::add(const QString& key, QObject* row) { _rows.insert(key, row); }

void RowRegistry::remove(const QString& key, QObject* row)
{
    const auto found = _rows.constFind(key);
    if (found != _rows.cend() && (found->isNull() || found->data() == row))
        _rows.erase(found);
}

QObject* RowRegistry::find(const QString& key) const { return _rows.value(key).data(); }

} // namespace veyra
