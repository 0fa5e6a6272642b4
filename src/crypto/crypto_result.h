#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace veyra {

// Why a cryptographic operation failed. The message names the fault only; it never holds key
// material or plaintext.
struct CryptoError {
    QString message;
};

// The value of a cryptographic operation or the reason it failed. Operations return it instead of
// throwing so that every caller decides how a failure is shown.
template <typename T>
class [[nodiscard]] CryptoResult {
public:
    // A failure until assigned, so that a result never filled in is never taken for a value
    // (awaiting helpers such as QCoro::waitFor construct the result before filling it).
    CryptoResult() : _state(CryptoError{QStringLiteral("no result")}) {}
    CryptoResult(T value) : _state(std::move(value)) {}
    CryptoResult(CryptoError error) : _state(std::move(error)) {}

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(_state); }
    explicit operator bool() const { return ok(); }

    // The value; only valid when ok().
    [[nodiscard]] const T& value() const& { return std::get<T>(_state); }
    [[nodiscard]] T&& value() && { return std::get<T>(std::move(_state)); }

    // The failure's message; empty when ok().
    [[nodiscard]] QString error() const
    {
        const CryptoError* failure = std::get_if<CryptoError>(&_state);
        return failure ? failure->message : QString();
    }

private:
    std::variant<T, CryptoError> _state;
};

} // namespace veyra
