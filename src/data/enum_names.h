#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace veyra {

// The names of an enumeration whose values run from 0 in declaration order: the stored name of
// each value ("weekly") and its diagnostic form ("TaskRepeatMode.weekly").
template <typename Enum, std::size_t Count>
struct EnumNames {
    QLatin1StringView typeName;
    std::array<QLatin1StringView, Count> names;

    [[nodiscard]] QString nameOf(Enum value) const { return names.at(static_cast<std::size_t>(value)); }

    // The value whose name is exactly the text, or nothing.
    [[nodiscard]] std::optional<Enum> fromName(QStringView text) const
    {
        for (std::size_t i = 0; i < Count; ++i) {
            if (names[i] == text)
                return static_cast<Enum>(i);
        }
        return std::nullopt;
    }

    // The same for UTF-8 bytes: the names are ASCII, so equal bytes are equal text.
    [[nodiscard]] std::optional<Enum> fromName(QByteArrayView utf8) const
    {
        for (std::size_t i = 0; i < Count; ++i) {
            if (QByteArrayView(names[i].data(), names[i].size()) == utf8)
                return static_cast<Enum>(i);
        }
        return std::nullopt;
    }

    [[nodiscard]] QString diagnostic(Enum value) const { return typeName + u'.' + nameOf(value); }
};

} // namespace veyra
