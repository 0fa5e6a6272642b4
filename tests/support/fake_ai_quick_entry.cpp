/*
 * Answers AI requests from preset fields, so a test controls both the result and its timing. A
 * request records its text, waits for the released signal if holding is on, then returns the
 * prepared answer.
 */
#include "support/fake_ai_quick_entry.h"

#include <QCoroSignal>

namespace veyra::test {

QCoro::Task<AiConfig> FakeAiQuickEntry::loadConfig() { co_return configFor(savedConfigured); }

QCoro::Task<bool> FakeAiQuickEntry::saveConfig(AiConfig) { co_return true; }

QCoro::Task<AiTestResult> FakeAiQuickEntry::testConnection(AiConfig) { co_return AiTestResult{}; }

QCoro::Task<AiPick> FakeAiQuickEntry::recognize(QString text)
{
    texts.append(text);
    if (hold)
        co_await qCoro(this, &FakeAiQuickEntry::released);
    // Read only after the wait, so an answer set while the request was held is the one returned.
    co_return answer;
}

void FakeAiQuickEntry::setAnswer(const QVariantMap& pick)
{
    // Starts from a fresh pick so nothing of the previous answer survives; keys missing from the
    // map give empty fields.
    answer = {};
    answer.type = pick.value(QStringLiteral("type")).toString();
    answer.title = pick.value(QStringLiteral("title")).toString();
    answer.date = pick.value(QStringLiteral("date")).toString();
    answer.time = pick.value(QStringLiteral("time")).toString();
    answer.endTime = pick.value(QStringLiteral("endTime")).toString();
    answer.location = pick.value(QStringLiteral("location")).toString();
    answer.items = pick.value(QStringLiteral("items")).toStringList();
    if (pick.contains(QStringLiteral("error")))
        answer.error = pick.value(QStringLiteral("error")).toString();
}

void FakeAiQuickEntry::release()
{
    // Cleared before the signal, so a request made by a resumed caller is not held again.
    hold = false;
    emit released();
}

AiConfig FakeAiQuickEntry::configFor(bool configured)
{
    AiConfig config;
    config.enabled = configured;
    config.apiKey = configured ? QStringLiteral("test-key") : QString();
    return config;
}

} // namespace veyra::test
