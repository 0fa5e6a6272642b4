#pragma once

#include <QString>

namespace veyra::test {

// The changes of the store kill test, one generation after another: generation g deletes the task
// of two generations before (from the third on), adds the task "g<g>" and writes g as the note of
// the task "counter". So a stored document tells the last finished generation by its counter, and
// which tasks it must hold and which tombstones. The document stays small; the tombstones grow.
inline QString killTaskId(qint64 generation) { return QStringLiteral("g") + QString::number(generation); }

inline bool killDeletesTwoBefore(qint64 generation) { return generation >= 3; }

// Whether the task of generation k is deleted by the end of generation g.
inline bool killTaskDeletedBy(qint64 k, qint64 g) { return k + 2 <= g && killDeletesTwoBefore(k + 2); }

} // namespace veyra::test
