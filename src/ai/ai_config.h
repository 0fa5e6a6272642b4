#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace veyra {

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

    // The preset provider's base URL, a setting of the installation.
    [[nodiscard]] static QString defaultBaseUrl();
    [[nodiscard]] static QString defaultModel();

    friend bool operator==(const AiConfig&, const AiConfig&) = default;
};

// Whether the bearer key may travel to the address: only encrypted, except to this machine itself.
[[nodiscard]] bool keyMayTravelTo(const QUrl& endpoint);

} // namespace veyra
