#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>
#include <variant>

namespace veyra {

// The kinds of value the preferences store keeps; each value keeps its kind in the file.
enum class PrefsType { Text, Flag, Integer, Number, TextList };

// One stored value. The alternatives are in the order of PrefsType.
using PrefsValue = std::variant<QString, bool, qint64, double, QStringList>;

[[nodiscard]] inline PrefsType typeOf(const PrefsValue& value) { return static_cast<PrefsType>(value.index()); }

// A value as the store keeps it and the file holds it: a text as its UTF-8 bytes, so that a large
// text already encoded reaches the file without a conversion or a copy of its own. The
// alternatives are in the order of PrefsType.
using PrefsStoredValue = std::variant<QByteArray, bool, qint64, double, QStringList>;

[[nodiscard]] inline PrefsType typeOf(const PrefsStoredValue& value) { return static_cast<PrefsType>(value.index()); }

[[nodiscard]] inline PrefsStoredValue storedForm(const PrefsValue& value)
{
    return std::visit(
        [](const auto& kept) -> PrefsStoredValue {
            using Kind = std::decay_t<decltype(kept)>;
            if constexpr (std::is_same_v<Kind, QString>)
                return kept.toUtf8();
            else
                return PrefsStoredValue(std::in_place_type<Kind>, kept);
        },
        value);
}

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
