#pragma once

#include "ai/ai_config.h"
#include "ai/ai_pick.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace veyra {

class AiService;

// What a screen needs of AI quick entry: whether it is set up, and one sentence turned into a
// pick. The application serves it through AiService; tests hand in a fake.
class AiQuickEntry : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The settings as last read or saved in this run, without reading them again.
    [[nodiscard]] virtual AiConfig cachedConfig() const = 0;
    // Reads the saved settings again.
    [[nodiscard]] virtual QCoro::Task<AiConfig> loadConfig() = 0;
    // Never fails: a failure comes back as a pick with its error text.
    [[nodiscard]] virtual QCoro::Task<AiPick> recognize(QString text) = 0;
};

// AI quick entry through the chat-completions service and the saved settings.
class ServiceAiQuickEntry final : public AiQuickEntry {
    Q_OBJECT

public:
    ServiceAiQuickEntry(AiService& service, std::function<QCoro::Task<AiConfig>()> loadConfig,
                        QObject* parent = nullptr);

    [[nodiscard]] AiConfig cachedConfig() const override;
    [[nodiscard]] QCoro::Task<AiConfig> loadConfig() override;
    [[nodiscard]] QCoro::Task<AiPick> recognize(QString text) override;

private:
    AiService& _service;
    std::function<QCoro::Task<AiConfig>()> _loadConfig;
};

} // namespace veyra
