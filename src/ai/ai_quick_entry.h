#pragma once

#include "ai/ai_config.h"
#include "ai/ai_pick.h"

#include <QCoroTask>
#include <QObject>

namespace veyra {

class AiService;
class PrefsStore;
class SecretStore;

// What the screens need of AI quick entry: its settings, a test of settings not saved yet, and one
// sentence turned into a pick. The application serves it through AiService; tests hand in a fake.
class AiQuickEntry : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The settings as last read or saved in this run, without reading them again.
    [[nodiscard]] virtual AiConfig cachedConfig() const = 0;
    // Reads the saved settings again.
    [[nodiscard]] virtual QCoro::Task<AiConfig> loadConfig() = 0;
    // Saves the settings (see AiConfig::save); false when the secret store did not take the key.
    [[nodiscard]] virtual QCoro::Task<bool> saveConfig(AiConfig config) = 0;
    // Asks the service with the settings as given; every outcome is a message.
    [[nodiscard]] virtual QCoro::Task<AiTestResult> testConnection(AiConfig config) = 0;
    // Never fails: a failure comes back as a pick with its error text.
    [[nodiscard]] virtual QCoro::Task<AiPick> recognize(QString text) = 0;
};

// AI quick entry through the chat-completions service and the settings in the preferences and
// secret stores.
class ServiceAiQuickEntry final : public AiQuickEntry {
    Q_OBJECT

public:
    ServiceAiQuickEntry(AiService& service, PrefsStore& prefs, SecretStore& secrets, QObject* parent = nullptr);

    [[nodiscard]] AiConfig cachedConfig() const override;
    [[nodiscard]] QCoro::Task<AiConfig> loadConfig() override;
    [[nodiscard]] QCoro::Task<bool> saveConfig(AiConfig config) override;
    [[nodiscard]] QCoro::Task<AiTestResult> testConnection(AiConfig config) override;
    [[nodiscard]] QCoro::Task<AiPick> recognize(QString text) override;

private:
    AiService& _service;
    PrefsStore& _prefs;
    SecretStore& _secrets;
};

} // namespace veyra
