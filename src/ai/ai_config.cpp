#include "ai/ai_config.h"

#include <QHostAddress>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

QString AiConfig::defaultBaseUrl() { return QStringLiteral(VEYRA_AI_BASE_URL); }

QString AiConfig::defaultModel() { return u"qwen3.8-flash"_s; }

std::optional<QUrl> AiConfig::endpoint() const
{
    QString base = baseUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        return std::nullopt;
    if (!base.endsWith(u"/chat/completions"_s))
        base += u"/chat/completions"_s;
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s))
        return std::nullopt;
    return url;
}

bool AiConfig::isConfigured() const
{
    return enabled && !apiKey.trimmed().isEmpty() && !baseUrl.trimmed().isEmpty();
}

bool AiConfig::isPresetProvider() const
{
    return model.toLower().contains(u"qwen"_s) || baseUrl.toLower().contains(u"qianwen"_s);
}

bool keyMayTravelTo(const QUrl& endpoint)
{
    if (endpoint.scheme() == u"https"_s)
        return true;
    if (endpoint.scheme() != u"http"_s)
        return false;
    const QString host = endpoint.host();
    return host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace veyra
