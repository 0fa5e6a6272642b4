#pragma once

#include "desktop/method_channel.h"

#include <QList>

namespace veyra::test {

// The window host's end of a channel: records every call with its exact argument and answers as
// told (success unless a method is listed as failing or unknown).
class RecordingWindowHost {
public:
    struct Call {
        QString method;
        QVariant argument;
    };

    explicit RecordingWindowHost(MethodChannel& channel)
    {
        channel.setHostHandler([this](QString method, QVariant argument) -> QCoro::Task<MethodResult> {
            calls.append({method, argument});
            co_return answer;
        });
    }

    [[nodiscard]] QStringList methods() const
    {
        QStringList names;
        for (const Call& call : calls)
            names.append(call.method);
        return names;
    }

    QList<Call> calls;
    MethodResult answer = MethodResult::success(true);
};

} // namespace veyra::test
