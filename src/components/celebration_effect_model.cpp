/*
 * Holds one row per running effect, each owning the timer that ends it. add() appends a row and
 * starts its timer, whose callback removes that row again; clear() drops the rows and their timers
 * together.
 */
#include "components/celebration_effect_model.h"

#include <algorithm>

namespace veyra {

CelebrationEffectModel::CelebrationEffectModel(DelayTimers& timers, std::chrono::milliseconds lifetime, QObject* parent)
    : QAbstractListModel(parent), _timers(timers), _lifetime(lifetime)
{
}

CelebrationEffectModel::~CelebrationEffectModel() = default;

void CelebrationEffectModel::add()
{
    const int id = ++_lastId;
    beginInsertRows({}, int(_effects.size()), int(_effects.size()));
    _effects.push_back(Effect{.id = id, .expiry = _timers.create()});
    endInsertRows();
    // Started after endInsertRows(), so a removal cannot fall inside the insertion. The callback
    // keeps the id, not the row, because rows shift: once the oldest effect goes, the second moves
    // to row 0.
    _effects.back().expiry->start(_lifetime, [this, id] { remove(id); });
}

void CelebrationEffectModel::clear()
{
    if (_effects.empty())
        return;
    beginResetModel();
    _effects.clear();
    endResetModel();
}

void CelebrationEffectModel::remove(int effectId)
{
    const auto found
        = std::find_if(_effects.begin(), _effects.end(), [effectId](const Effect& e) { return e.id == effectId; });
    // An id that is no longer listed is ignored, and views get no signal.
    if (found == _effects.end())
        return;
    const int row = int(found - _effects.begin());
    beginRemoveRows({}, row, row);
    _effects.erase(found);
    endRemoveRows();
}

int CelebrationEffectModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_effects.size());
}

QVariant CelebrationEffectModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != EffectIdRole)
        return {};
    return _effects[index.row()].id;
}

QHash<int, QByteArray> CelebrationEffectModel::roleNames() const { return {{EffectIdRole, "effectId"}}; }

} // namespace veyra
