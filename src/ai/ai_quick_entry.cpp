#include "ai/ai_quick_entry.h"

#include "ai/ai_service.h"

namespace veyra {

ServiceAiQuickEntry::ServiceAiQuickEntry(AiService& service, std::function<QCoro::Task<AiConfig>()> loadConfig,
                                         QObject* parent)
    : AiQuickEntry(parent), _service(service), _loadConfig(std::move(loadConfig))
{
}

AiConfig ServiceAiQuickEntry::cachedConfig() const { return AiConfig::cached(); }

QCoro::Task<AiConfig> ServiceAiQuickEntry::loadConfig() { return _loadConfig(); }

QCoro::Task<AiPick> ServiceAiQuickEntry::recognize(QString text) { return _service.recognize(std::move(text)); }

} // namespace veyra
