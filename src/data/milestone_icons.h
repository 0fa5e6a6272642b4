#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// The icon keys a milestone can carry, in the order the milestone editor offers them.
[[nodiscard]] const QStringList& milestoneIconKeys();

// The outlined Material Symbols name drawn for a milestone icon key; unknown keys get the heart of
// "favorite".
[[nodiscard]] QString milestoneIcon(const QString& key);

} // namespace veyra
