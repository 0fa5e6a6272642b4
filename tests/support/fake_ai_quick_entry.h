#pragma once

#include "ai/ai_quick_entry.h"

#include <QStringList>
#include <QVariantMap>

namespace veyra::test {

// AI quick entry without a network: settings that are or are not set up, and one prepared answer.
// A held answer waits until release(), so a test can close the screen while it is on its way.
class FakeAiQuickEntry : public AiQuickEntry {
    Q_OBJECT

public:
    using AiQuickEntry::AiQuickEntry;

    [[nodiscard]] AiConfig cachedConfig() const override { return configFor(cachedConfigured); }
    [[nodiscard]] QCoro::Task<AiConfig> loadConfig() override;
    // The screens that use the fake neither save nor test.
    [[nodiscard]] QCoro::Task<bool> saveConfig(AiConfig config) override;
    [[nodiscard]] QCoro::Task<AiTestResult> testConnection(AiConfig config) override;
    [[nodiscard]] QCoro::Task<AiPick> recognize(QString text) override;

    // Whether the settings known at once, and those read again, are set up.
    Q_INVOKABLE void setConfigured(bool cached, bool saved)
    {
        cachedConfigured = cached;
        savedConfigured = saved;
    }
    // The next answer, from the fields of AiPick ("error" for a failure).
    Q_INVOKABLE void setAnswer(const QVariantMap& pick);
    Q_INVOKABLE void setHolding(bool holding) { hold = holding; }
    // Lets a held answer arrive.
    Q_INVOKABLE void release();
    [[nodiscard]] Q_INVOKABLE QStringList requests() const { return texts; }

    bool cachedConfigured = true;
    bool savedConfigured = true;
    bool hold = false;
    AiPick answer;
    QStringList texts;

signals:
    void released();

private:
    [[nodiscard]] static AiConfig configFor(bool configured);
};

} // namespace veyra::test
