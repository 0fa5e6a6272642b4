#pragma once

#include "sync/sync_exception.h"
#include "recovery/recovery_codes.h"

#include <QCoro/QCoroSignal>

namespace veyra::test {

// Answers at once with `codes`, or fails with `failure`; with `held` set it waits for release().
// QML tests reach it as the singleton `TestRecoveryCodes`.
class FakeRecoveryCodes final : public RecoveryCodeSource {
    Q_OBJECT

public:
    [[nodiscard]] bool hasRecoveryCodes() const override { return hasCodes; }

    QCoro::Task<QStringList> generateRecoveryCodes() override
    {
        ++calls;
        if (held)
            co_await qCoro(this, &FakeRecoveryCodes::released);
        if (!failure.isEmpty())
            throw SyncException(failure, SyncErrorKind::other);
        co_return QStringList(codes); // a copy: the promise moves from what it is given
    }

    Q_INVOKABLE void setUp(bool existing, const QString& failureMessage)
    {
        hasCodes = existing;
        failure = failureMessage;
        calls = 0;
    }
    [[nodiscard]] Q_INVOKABLE int callCount() const { return calls; }

    // Sixteen codes "1000" to "1015".
    [[nodiscard]] static QStringList sixteenCodes()
    {
        QStringList list;
        for (int i = 0; i < 16; ++i)
            list << QString::number(1000 + i);
        return list;
    }

    bool hasCodes = false;
    bool held = false;
    QString failure;
    QStringList codes = sixteenCodes();
    int calls = 0;

signals:
    void released();
};

} // namespace veyra::test
