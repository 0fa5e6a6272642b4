#pragma once

#include "data/app_data.h"
#include "sync/couple_models.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace veyra::test {

// The texts of a board's messages, in list order.
[[nodiscard]] inline QStringList messageTexts(const QList<CoupleMessage>& messages)
{
    QStringList texts;
    for (const CoupleMessage& message : messages)
        texts.append(message.text);
    return texts;
}

// A list of a document by its name, as a person finds it on the screen.
[[nodiscard]] inline std::optional<TaskList> listNamed(const AppData& data, const QString& name)
{
    const auto found
        = std::find_if(data.lists.cbegin(), data.lists.cend(), [&](const TaskList& list) { return list.name == name; });
    return found == data.lists.cend() ? std::nullopt : std::optional(*found);
}

} // namespace veyra::test
