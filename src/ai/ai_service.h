#pragma once

#include "ai/ai_config.h"
#include "ai/ai_pick.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>

#include <chrono>
#include <functional>

namespace veyra {

// Time and size limits of the chat calls; tests shorten them.
struct AiLimits {
    std::chrono::milliseconds recognizeReply{60'000};
    std::chrono::milliseconds recognizeConnect{15'000};
    std::chrono::milliseconds testReply{20'000};
    std::chrono::milliseconds testConnect{10'000};
    std::chrono::milliseconds body{20'000};
    std::chrono::milliseconds firstRetryDelay{1'000};
    std::chrono::milliseconds secondRetryDelay{2'000};
    qint64 maxReplyBytes = 2 * 1024 * 1024;
};

// AI quick entry: one sentence to a structured pick through the user's chat-completions provider.
// Transient failures are retried; every failure ends as a Chinese message inside the result.
class AiService {
public:
    // Gives the saved configuration when a recognition starts; never empty.
    using ConfigLoader = std::function<QCoro::Task<AiConfig>()>;

    explicit AiService(ConfigLoader loadConfig, AiLimits limits = {});

    [[nodiscard]] QCoro::Task<AiPick> recognize(QString text);
    // For a configuration the settings screen has not saved yet.
    [[nodiscard]] QCoro::Task<AiTestResult> testConnection(AiConfig config);

    // The pick for a model's answer; none when a text field holds a JSON value that is neither text
    // nor null.
    [[nodiscard]] static std::optional<AiPick> parseRecognition(const QString& content, const QString& input,
                                                                const QDateTime& now);
    [[nodiscard]] static QString _httpError(int status, const QByteArray& body, const QString& apiKey);
    [[nodiscard]] static QString systemPrompt(const QDateTime& now);

    // Every call opens a fresh client with this proxy (the application's by default).
    void setProxy(const QNetworkProxy& proxy) { _proxy = proxy; }

private:
    struct ChatCall {
        AiConfig config;
        QJsonArray messages;
        double temperature = 0;
        int maxTokens = 0;
        std::chrono::milliseconds replyLimit{0};
        std::chrono::milliseconds connectLimit{0};
        bool jsonMode = false;
    };
    struct ChatOutcome {
        std::optional<QJsonObject> reply;
        QString message;
        bool retryable = false;
    };

    [[nodiscard]] QCoro::Task<ChatOutcome> _chatOnce(ChatCall call);
    [[nodiscard]] QCoro::Task<ChatOutcome> _chatCompletion(ChatCall call);
    [[nodiscard]] static QByteArray requestBody(const ChatCall& call);

    ConfigLoader _loadConfig;
    AiLimits _limits;
    QNetworkProxy _proxy{QNetworkProxy::DefaultProxy};
};

} // namespace veyra
