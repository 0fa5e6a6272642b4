#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// What AI quick entry made of one sentence: the kind of entry and its fields, or the Chinese message
// of what went wrong (with every other field empty).
struct AiPick {
    QString type;    // "plan", "countdown", "habit" or "list"; empty on failure
    QString title;   // at most 30 characters
    QString date;    // "yyyy-MM-dd" or empty
    QString time;    // "HH:mm" or empty
    QString endTime; // "HH:mm" or empty
    QString location;
    QStringList items; // at most 8 non-empty texts
    std::optional<QString> error;

    [[nodiscard]] static AiPick failure(QString message)
    {
        AiPick pick;
        pick.error = std::move(message);
        return pick;
    }

    friend bool operator==(const AiPick&, const AiPick&) = default;
};

// The Chinese outcome of a connection test.
struct AiTestResult {
    QString message;
};

} // namespace veyra
