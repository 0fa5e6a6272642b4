/*
 * Passes the screens' quick entry calls on to the chat service and the stored settings. It holds
 * references only, so the service and both stores must outlive this object and the tasks it has
 * started.
 */
#include "ai/ai_quick_entry.h"

#include "ai/ai_service.h"

namespace veyra {

ServiceAiQuickEntry::ServiceAiQuickEntry(AiService& service, PrefsStore& prefs, SecretStore& secrets, QObject* parent)
    : AiQuickEntry(parent), _service(service), _prefs(prefs), _secrets(secrets)
{
}

AiConfig ServiceAiQuickEntry::cachedConfig() const { return AiConfig::cached(); }

QCoro::Task<AiConfig> ServiceAiQuickEntry::loadConfig() { return AiConfig::load(_prefs, _secrets); }

QCoro::Task<bool> ServiceAiQuickEntry::saveConfig(AiConfig config) { co_return co_await config.save(_prefs, _secrets); }

QCoro::Task<AiTestResult> ServiceAiQuickEntry::testConnection(AiConfig config)
{
    return _service.testConnection(std::move(config));
}

QCoro::Task<AiPick> ServiceAiQuickEntry::recognize(QString text) { return _service.recognize(std::move(text)); }

} // namespace veyra
