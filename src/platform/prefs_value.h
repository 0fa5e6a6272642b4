#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <variant>

namespace veyra {

// The kinds of value the preferences store keeps; each value keeps its kind in the file.
enum class PrefsType { Text, Flag, Integer, Number, TextList };

// One stored value. The alternatives are in the order of PrefsType.
using PrefsValue = std::variant<QString, bool, qint64, double, QStringList>;

[[nodiscard]] inline PrefsType typeOf(const PrefsValue& value) { return static_cast<PrefsType>(value.index()); }

// The outcome of a typed read: nothing stored, the value, or a value of another kind (which the
// caller treats as a type error).
template <typename T>
class PrefsRead {
public:
    [[nodiscard]] static PrefsRead absent() { return PrefsRead(State::Absent, T()); }
    [[nodiscard]] static PrefsRead of(T value) { return PrefsRead(State::Value, std::move(value)); }
    [[nodiscard]] static PrefsRead wrongType() { return PrefsRead(State::WrongType, T()); }

    [[nodiscard]] bool isAbsent() const { return _state == State::Absent; }
    [[nodiscard]] bool hasValue() const { return _state == State::Value; }
    [[nodiscard]] bool isWrongType() const { return _state == State::WrongType; }

    // The stored value; a default-constructed T unless hasValue().
    [[nodiscard]] const T& value() const { return _value; }
    [[nodiscard]] T valueOr(T fallback) const { return hasValue() ? _value : std::move(fallback); }

private:
    enum class State { Absent, Value, WrongType };
    PrefsRead(State state, T value) : _state(state), _value(std::move(value)) {}

    State _state;
    T _value;
};

// How a write ended: empty error text when it is durable in the file.
struct PrefsWriteResult {
    QString error;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

} // namespace veyra
