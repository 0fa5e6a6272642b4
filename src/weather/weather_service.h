#pragma once

#include "net/bounded_fetch.h"
#include "weather/device_location.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <optional>

namespace veyra {

class PrefsStore;

// Where the weather services live: settings of the installation, each an HTTPS origin.
struct WeatherEndpoints {
    QUrl forecast;    // asked at "/v1/forecast"
    QUrl ipPrimary;   // asked at "/"
    QUrl ipSecondary; // asked at "/json/"

    // The origins the application was built with.
    [[nodiscard]] static WeatherEndpoints installation();
};

// Time and size limits of the weather requests.
struct WeatherLimits {
    FetchLimits forecast{.open = std::chrono::seconds(8),
                         .headers = std::chrono::seconds(8),
                         .body = std::chrono::seconds(8),
                         .maxBytes = 256 * 1024};
    FetchLimits geolocation{.open = std::chrono::seconds(5),
                            .headers = std::chrono::seconds(5),
                            .body = std::chrono::seconds(5),
                            .maxBytes = 1024 * 1024,
                            .onlyStatus200 = true};
};

// Today's weather at the user's place as one short text ("多云 23°C") for the journal editor. The
// place comes from the device's location service in precise mode, else from IP geolocation. One
// successful text per local day is kept in memory. Nothing here throws: failures give none.
class WeatherService {
public:
    WeatherService(PrefsStore& prefs, DeviceLocation& location,
                   WeatherEndpoints endpoints = WeatherEndpoints::installation(), WeatherLimits limits = {});
    // Ends the lookups still waiting on a service: they give none.
    ~WeatherService();

    // The weather text, or none when no position or no weather could be had.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getTodayWeather();
    // The stored precise mode; on when unset or unreadable.
    [[nodiscard]] bool preciseEnabled() const;
    // Stores the mode (a failed write is ignored) and forgets today's text.
    void setPreciseEnabled(bool enabled);
    // Whether the device location may be used; asks the user unless refused for good.
    [[nodiscard]] QCoro::Task<bool> ensurePrecisePermission();

    // The client of every request (tests route it through a proxy).
    [[nodiscard]] QNetworkAccessManager& client() { return _client; }

    [[nodiscard]] static QString _weatherCodeToCn(int code);
    // The shortest decimal that reads back to the same double, with a digit after the point.
    [[nodiscard]] static QString coordinateText(double degrees);

private:
    [[nodiscard]] QCoro::Task<std::optional<GeoPosition>> _deviceLocation();
    [[nodiscard]] QCoro::Task<std::optional<GeoPosition>> _ipLocation();
    [[nodiscard]] QCoro::Task<std::optional<GeoPosition>> _fetchLatLng(QUrl address);
    [[nodiscard]] QCoro::Task<std::optional<QString>> _fetchWeather(GeoPosition position);

    PrefsStore& _prefs;
    DeviceLocation& _location;
    WeatherEndpoints _endpoints;
    WeatherLimits _limits;
    // Set while the service goes: a lookup resumed then returns at once, asking nothing more.
    bool _closing = false;
    QNetworkAccessManager _client;
    QString _cachedText;
    QString _cachedDateKey;
};

} // namespace veyra
