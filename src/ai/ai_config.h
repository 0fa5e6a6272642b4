#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace veyra {

class PrefsStore;
class SecretStore;

// The user's chat-completions provider: the switch, the base URL, the model and the bearer key.
struct AiConfig {
    bool enabled = false;
    QString baseUrl = defaultBaseUrl();
    QString model = defaultModel();
    QString apiKey;

    // The chat-completions address: the trimmed base URL without trailing "/" plus
    // "/chat/completions" (unless already there); none unless it is an http or https address with a
    // host.
    [[nodiscard]] std::optional<QUrl> endpoint() const;
    // Switched on with a key and a base URL.
    [[nodiscard]] bool isConfigured() const;
    // The preset provider takes "enable_thinking": false.
    [[nodiscard]] bool isPresetProvider() const;

    // This configuration as save() stores it: blank texts replaced by their defaults, the key trimmed.
    [[nodiscard]] AiConfig asSaved() const;

    // Reads the saved configuration (defaults where nothing usable is stored) and keeps it as the
    // cached one. The key lives in the secret store; one left in the preferences by an earlier
    // version is moved there, and removed from the preferences only once the secret store took it.
    // A key comes only with the base URL it was saved with, so it is never sent anywhere else.
    [[nodiscard]] static QCoro::Task<AiConfig> load(PrefsStore& prefs, SecretStore& secrets);
    // Saves this configuration with blank texts replaced by their defaults and the key trimmed,
    // and makes it the cached one. False when the secret store did not take the key: load() then
    // gives it for the rest of this run, and it is never written in the clear.
    [[nodiscard]] QCoro::Task<bool> save(PrefsStore& prefs, SecretStore& secrets) const;
    // The last configuration loaded or saved; the defaults before that.
    [[nodiscard]] static const AiConfig& cached();

    // The preset provider's base URL, a setting of the installation.
    [[nodiscard]] static QString defaultBaseUrl();
    [[nodiscard]] static QString defaultModel();

    friend bool operator==(const AiConfig&, const AiConfig&) = default;
};

// Whether the bearer key may travel to the address: only encrypted, except to this machine itself.
[[nodiscard]] bool keyMayTravelTo(const QUrl& endpoint);

} // namespace veyra
