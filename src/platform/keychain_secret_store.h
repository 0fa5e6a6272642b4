#pragma once

#include "platform/secret_store.h"

#include <chrono>

namespace veyra {

// Secrets in the desktop's keyring (the Secret Service on Linux) through QtKeychain, one entry
// per key under the application's service name. A keyring that does not answer within the
// time-out counts as unavailable for that call; the next call asks again.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Veyra"),
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<SecretRead> read(QString key) override;
    QCoro::Task<SecretWriteResult> write(QString key, QString value) override;
    QCoro::Task<SecretWriteResult> remove(QString key) override;

private:
    QString _service;
    std::chrono::milliseconds _timeout;
};

} // namespace veyra
