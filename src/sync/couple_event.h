#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace veyra {

// One partner event as the sync engine hands it to the start-up wiring.
struct CoupleEvent {
    QString title;
    QString body;
    bool isMessage = false;     // a board message or a comment
    std::optional<QString> key; // de-duplication key: "msg:", "cmt:", "sys:", "pairkey:" or "idkey:" and an id

    // The key a notification of the event is shown under once: its own, or one made of its
    // texts, so that two different events without a key never stand for each other.
    [[nodiscard]] QString notificationKey() const
    {
        return key.value_or(QStringLiteral("evt:") + title + QLatin1Char(':') + body);
    }

    // A partner's board message: counted among the unread messages, not the unseen events.
    [[nodiscard]] bool isBoardMessage() const { return key && key->startsWith(QLatin1StringView("msg:")); }

    friend bool operator==(const CoupleEvent&, const CoupleEvent&) = default;
};

// How a comment event names the commented item: "日记", "习惯" or "任务".
[[nodiscard]] inline QString commentTargetLabel(const QString& targetKind)
{
    if (targetKind == QLatin1StringView("journal"))
        return QStringLiteral("日记");
    if (targetKind == QLatin1StringView("habit"))
        return QStringLiteral("习惯");
    return QStringLiteral("任务");
}

// The verb of an emoji reaction: "赞", "祝贺" or "喜欢".
[[nodiscard]] inline QString reactionVerb(const QString& emoji)
{
    if (emoji == QLatin1StringView("like") || emoji == QStringLiteral("👍"))
        return QStringLiteral("赞");
    if (emoji == QLatin1StringView("cheer") || emoji == QStringLiteral("🎉"))
        return QStringLiteral("祝贺");
    return QStringLiteral("喜欢");
}

} // namespace veyra
