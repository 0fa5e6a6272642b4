#pragma once

#include "sync/sync_exception.h"
#include "sync/sync_service.h"

#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace veyra::test {

// How generateRecoveryCodes ended: the codes, or the message it failed with.
struct CodesOutcome {
    QStringList codes;
    std::optional<QString> error;
};

inline QCoro::Task<CodesOutcome> generateCaught(SyncService* sync)
{
    try {
        QStringList codes = co_await sync->generateRecoveryCodes();
        co_return CodesOutcome{.codes = std::move(codes)};
    } catch (const SyncException& failure) {
        co_return CodesOutcome{.error = failure.message()};
    }
}

} // namespace veyra::test
