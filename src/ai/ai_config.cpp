#include "ai/ai_config.h"

#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "platform/secret_store.h"

#include <QHostAddress>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

AiConfig& cachedConfig()
{
    static AiConfig config;
    return config;
}

// A key that the last save could not hand to the secret store, with the base URL it was saved
// with: it serves this run, and nothing is written in the clear.
struct SessionKey {
    QString key;
    QString baseUrl;
};

std::optional<SessionKey>& sessionKey()
{
    static std::optional<SessionKey> key;
    return key;
}

QString textOr(const QString& text, const QString& fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// The key from the secret store, moving one that an earlier version kept in the preferences.
QCoro::Task<QString> loadStoredKey(PrefsStore& prefs, SecretStore& secrets)
{
    const SecretRead stored = co_await secrets.read(prefsKeys::aiApiKey);
    const QString legacy = prefs.text(prefsKeys::aiApiKey).value().trimmed();
    if (stored.hasValue()) {
        if (prefs.contains(prefsKeys::aiApiKey))
            (void)prefs.remove(prefsKeys::aiApiKey); // a plain copy of what the secret store holds
        co_return stored.value.trimmed();
    }
    if (legacy.isEmpty() || stored.isUnavailable())
        co_return legacy; // left where it is until the secret store can take it
    const SecretWriteResult moved = co_await secrets.write(prefsKeys::aiApiKey, legacy);
    if (moved.ok())
        (void)prefs.remove(prefsKeys::aiApiKey);
    co_return legacy;
}

// The key for the base URL now stored: this run's unsaved key, else the stored one, and none when
// the key was saved with another base URL (a save whose key did not reach the secret store leaves
// the earlier key there).
QCoro::Task<QString> loadKeyFor(const QString& baseUrl, PrefsStore& prefs, SecretStore& secrets)
{
    if (const std::optional<SessionKey>& session = sessionKey())
        co_return session->baseUrl == baseUrl ? session->key : QString();
    const QString key = co_await loadStoredKey(prefs, secrets);
    if (key.isEmpty())
        co_return key;
    const PrefsRead<QString> savedWith = prefs.text(prefsKeys::aiApiKeyBaseUrl);
    if (!savedWith.hasValue()) {
        // Stored before keys knew their address: it has only ever served this one.
        (void)prefs.setText(prefsKeys::aiApiKeyBaseUrl, baseUrl);
        co_return key;
    }
    co_return savedWith.value() == baseUrl ? key : QString();
}

} // namespace

QCoro::Task<AiConfig> AiConfig::load(PrefsStore& prefs, SecretStore& secrets)
{
    AiConfig config;
    config.enabled = prefs.flag(prefsKeys::aiEnabled).valueOr(false);
    config.baseUrl = textOr(prefs.text(prefsKeys::aiBaseUrl).value(), defaultBaseUrl());
    config.model = textOr(prefs.text(prefsKeys::aiModel).value(), defaultModel());
    config.apiKey = co_await loadKeyFor(config.baseUrl, prefs, secrets);
    cachedConfig() = config;
    co_return config;
}

AiConfig AiConfig::asSaved() const
{
    AiConfig saved = *this;
    saved.baseUrl = textOr(baseUrl, defaultBaseUrl());
    saved.model = textOr(model, defaultModel());
    saved.apiKey = apiKey.trimmed();
    return saved;
}

QCoro::Task<bool> AiConfig::save(PrefsStore& prefs, SecretStore& secrets) const
{
    const AiConfig saved = asSaved(); // taken before the first suspension: the caller's object may go
    // A key stored before keys knew their address has served only the base URL stored so far; it
    // stays bound to that one should the new key not reach the secret store.
    if (!prefs.text(prefsKeys::aiApiKeyBaseUrl).hasValue())
        (void)prefs.setText(prefsKeys::aiApiKeyBaseUrl,
                            textOr(prefs.text(prefsKeys::aiBaseUrl).value(), defaultBaseUrl()));
    (void)prefs.setFlag(prefsKeys::aiEnabled, saved.enabled);
    (void)prefs.setText(prefsKeys::aiBaseUrl, saved.baseUrl);
    (void)prefs.setText(prefsKeys::aiModel, saved.model);
    cachedConfig() = saved;
    sessionKey() = SessionKey{saved.apiKey, saved.baseUrl};
    // No co_await inside ?:, where g++ 12 destroys the awaited result twice.
    SecretWriteResult written;
    if (saved.apiKey.isEmpty())
        written = co_await secrets.remove(prefsKeys::aiApiKey);
    else
        written = co_await secrets.write(prefsKeys::aiApiKey, saved.apiKey);
    if (!written.ok())
        co_return false; // the earlier key keeps its own address; this run keeps the new one
    if (saved.apiKey.isEmpty())
        (void)prefs.remove(prefsKeys::aiApiKeyBaseUrl);
    else
        (void)prefs.setText(prefsKeys::aiApiKeyBaseUrl, saved.baseUrl);
    sessionKey().reset();
    co_return true;
}

const AiConfig& AiConfig::cached() { return cachedConfig(); }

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

bool AiConfig::isConfigured() const { return enabled && !apiKey.trimmed().isEmpty() && !baseUrl.trimmed().isEmpty(); }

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
