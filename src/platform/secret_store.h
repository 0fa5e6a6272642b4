#pragma once

#include <QCoroTask>
#include <QString>

namespace veyra {

// The outcome of reading one secret. `error` describes a failure of the storage itself; it never
// holds the secret.
struct SecretRead {
    enum class State {
        Absent,      // the storage answered: nothing is stored under the key
        Value,       // the storage answered with the value
        Unavailable, // the storage did not answer (no keyring, no session bus, locked, refused)
    };

    State state = State::Unavailable;
    QString value;
    QString error;

    [[nodiscard]] static SecretRead absent() { return {State::Absent, {}, {}}; }
    [[nodiscard]] static SecretRead of(QString value) { return {State::Value, std::move(value), {}}; }
    [[nodiscard]] static SecretRead unavailable(QString error) { return {State::Unavailable, {}, std::move(error)}; }

    [[nodiscard]] bool hasValue() const { return state == State::Value; }
    [[nodiscard]] bool isAbsent() const { return state == State::Absent; }
    [[nodiscard]] bool isUnavailable() const { return state == State::Unavailable; }
};

// How a write or removal ended: empty error text when the storage took it. Removing a key that
// holds nothing succeeds.
struct SecretWriteResult {
    QString error;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// The operating system's protected storage for credentials and key material. Keys are the
// preference names of the secrets; values are text. Every call answers, also when no storage
// exists: then with Unavailable or an error, never by waiting without end.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual QCoro::Task<SecretRead> read(QString key) = 0;
    virtual QCoro::Task<SecretWriteResult> write(QString key, QString value) = 0;
    virtual QCoro::Task<SecretWriteResult> remove(QString key) = 0;
};

} // namespace veyra
