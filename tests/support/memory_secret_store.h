#pragma once

#include "platform/secret_store.h"

#include <QHash>
#include <QStringList>

namespace veyra::test {

// Secret storage in memory. Switched unavailable it answers every call as a machine without a
// keyring does; what it held stays for when it is switched back.
class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<SecretRead> read(QString key) override
    {
        if (!available)
            co_return SecretRead::unavailable(unavailableText());
        const auto found = values.constFind(key);
        co_return found == values.cend() ? SecretRead::absent() : SecretRead::of(*found);
    }

    QCoro::Task<SecretWriteResult> write(QString key, QString value) override
    {
        if (!available)
            co_return SecretWriteResult{unavailableText()};
        values.insert(key, value);
        writtenKeys.append(key);
        co_return SecretWriteResult{};
    }

    QCoro::Task<SecretWriteResult> remove(QString key) override
    {
        if (!available)
            co_return SecretWriteResult{unavailableText()};
        values.remove(key);
        co_return SecretWriteResult{};
    }

    bool available = true;
    QHash<QString, QString> values;
    QStringList writtenKeys; // every write that the storage took, in order

private:
    // Allocated like a keyring's own error text: a literal's static text would hide a caller that
    // destroys the answer twice.
    static QString unavailableText() { return QString::fromUtf8("no keyring"); }
};

} // namespace veyra::test
