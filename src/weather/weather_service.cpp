/*
 * Builds the short weather text in a chain: find a position, ask the forecast service about it,
 * check the reply and put label and temperature together. The device's location is tried first
 * when precise mode is on, and IP geolocation, with its two services in turn, fills in when that
 * gives nothing. Each step passes failure on as an empty optional, and only a finished text is
 * cached, under the local day on which its lookup began. The lookups are coroutines that share the
 * network client and the closing flag.
 */
#include "weather/weather_service.h"

#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "util/clock.h"
#include "util/dates.h"

#include <QJsonObject>
#include <QLocale>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Temperatures outside this span are not weather: such a reply is refused.
constexpr double maxAbsTemperature = 150;

bool isCoordinate(const QJsonValue& value, double limit)
{
    // A missing key or a number sent as a string is not a double and fails here. The limit itself
    // passes: 90 is a latitude, 90.5 is not.
    return value.isDouble() && std::isfinite(value.toDouble()) && std::abs(value.toDouble()) <= limit;
}

QNetworkRequest getRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    return request;
}

} // namespace

WeatherEndpoints WeatherEndpoints::installation()
{
    return {.forecast = QUrl(QStringLiteral(VEYRA_WEATHER_FORECAST_URL)),
            .ipPrimary = QUrl(QStringLiteral(VEYRA_WEATHER_IP_PRIMARY_URL)),
            .ipSecondary = QUrl(QStringLiteral(VEYRA_WEATHER_IP_SECONDARY_URL))};
}

WeatherService::WeatherService(PrefsStore& prefs, DeviceLocation& location, WeatherEndpoints endpoints,
                               WeatherLimits limits)
    : _prefs(prefs), _location(location), _endpoints(std::move(endpoints)), _limits(limits)
{
}

WeatherService::~WeatherService()
{
    // Set before the fetches are ended, so that a lookup resumed by their end does not start its
    // next request.
    _closing = true;
    endFetches(_client);
}

QCoro::Task<std::optional<QString>> WeatherService::getTodayWeather()
{
    // Taken before the first wait: a lookup begun at 23:59 that ends after midnight is stored
    // under the old day, so the next call on the new day asks again.
    const QString todayKey = dateKey(Clock::current().now());
    if (_cachedDateKey == todayKey && !_cachedText.isEmpty())
        co_return _cachedText;

    std::optional<GeoPosition> position;
    if (preciseEnabled())
        position = co_await _deviceLocation();
    // Reached with precise mode off, and also when the device gave no usable position.
    if (!position)
        position = co_await _ipLocation();
    if (!position || _closing)
        co_return std::nullopt;

    std::optional<QString> text = co_await _fetchWeather(*position);
    // A failure is not stored, so the next call tries again.
    if (text) {
        _cachedText = *text;
        _cachedDateKey = todayKey;
    }
    co_return text;
}

QCoro::Task<std::optional<QString>> WeatherService::_fetchWeather(GeoPosition position)
{
    QUrl url = _endpoints.forecast;
    url.setPath(u"/v1/forecast"_s);
    url.setQuery(u"latitude=%1&longitude=%2&current_weather=true"_s.arg(coordinateText(position.latitude),
                                                                        coordinateText(position.longitude)));
    const FetchResult reply = co_await boundedFetch(_client, getRequest(url), "GET", {}, _limits.forecast);
    if (!reply.ok())
        co_return std::nullopt;
    const std::optional<QJsonObject> json = strictJsonObject(reply.body);
    // The reply must hold the block asked for with current_weather=true; without it there is
    // nothing to show.
    if (!json || !json->contains("current_weather"_L1))
        co_return std::nullopt;
    const QJsonValue currentValue = json->value("current_weather"_L1);
    if (!currentValue.isObject())
        co_return std::nullopt;
    const QJsonObject current = currentValue.toObject();

    // A field that is absent keeps its zero, while one that is present but not a finite number
    // refuses the whole reply. A block with neither field therefore reads "晴 0°C".
    int code = 0;
    if (current.contains("weathercode"_L1)) {
        const QJsonValue value = current.value("weathercode"_L1);
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            co_return std::nullopt;
        // A code beyond every table entry is just an unknown code.
        const double truncated = std::trunc(value.toDouble());
        // The range is checked before the cast because converting a double that int cannot hold is
        // undefined. 61.9 becomes 61, and 1e9 becomes -1, which gets the default label.
        code = std::abs(truncated) < 1e6 ? int(truncated) : -1;
    }
    qint64 temperature = 0;
    if (current.contains("temperature"_L1)) {
        const QJsonValue value = current.value("temperature"_L1);
        if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::abs(value.toDouble()) > maxAbsTemperature)
            co_return std::nullopt;
        // 22.5 gives 23 and -0.5 gives -1.
        temperature = std::llround(value.toDouble()); // halves away from zero
    }
    co_return u"%1 %2°C"_s.arg(_weatherCodeToCn(code)).arg(temperature);
}

QCoro::Task<std::optional<GeoPosition>> WeatherService::_deviceLocation()
{
    if (!_location.serviceEnabled())
        co_return std::nullopt;
    const LocationPermission permission = _location.checkPermission();
    // Only checks and does not ask: a permission still undecided means no device position here,
    // and the caller goes on to IP geolocation.
    if (permission != LocationPermission::whileInUse && permission != LocationPermission::always)
        co_return std::nullopt;
    std::optional<GeoPosition> position = co_await _location.currentPosition();
    // A reading out of range or not finite becomes none, so it takes the same fallback as a failed
    // one.
    if (position
        && !(std::isfinite(position->latitude) && std::abs(position->latitude) <= 90
             && std::isfinite(position->longitude) && std::abs(position->longitude) <= 180))
        position.reset();
    co_return position;
}

QCoro::Task<std::optional<GeoPosition>> WeatherService::_ipLocation()
{
    QUrl primary = _endpoints.ipPrimary;
    primary.setPath(u"/"_s);
    if (std::optional<GeoPosition> position = co_await _fetchLatLng(primary))
        co_return position;
    // The first lookup may have failed because the service is being destroyed; the second must not
    // start then.
    if (_closing)
        co_return std::nullopt;
    QUrl secondary = _endpoints.ipSecondary;
    secondary.setPath(u"/json/"_s);
    co_return co_await _fetchLatLng(secondary);
}

QCoro::Task<std::optional<GeoPosition>> WeatherService::_fetchLatLng(QUrl address)
{
    const FetchResult reply = co_await boundedFetch(_client, getRequest(address), "GET", {}, _limits.geolocation);
    if (!reply.ok())
        co_return std::nullopt;
    const std::optional<QJsonObject> json = strictJsonObject(reply.body);
    if (!json)
        co_return std::nullopt;
    const QJsonValue latitude = json->value("latitude"_L1);
    const QJsonValue longitude = json->value("longitude"_L1);
    // Both values must pass, so half a position is never returned.
    if (!isCoordinate(latitude, 90) || !isCoordinate(longitude, 180))
        co_return std::nullopt;
    co_return GeoPosition{latitude.toDouble(), longitude.toDouble()};
}

bool WeatherService::preciseEnabled() const { return _prefs.flag(prefsKeys::preciseWeather).valueOr(true); }

void WeatherService::setPreciseEnabled(bool enabled)
{
    (void)_prefs.setFlag(prefsKeys::preciseWeather, enabled); // a failed write only loses the choice
    // The stored text may belong to a place found the other way, so the next call looks it up anew
    // even on the same day.
    _cachedText.clear();
    _cachedDateKey.clear();
}

QCoro::Task<bool> WeatherService::ensurePrecisePermission()
{
    LocationPermission permission = _location.checkPermission();
    // Only an undecided or once refused permission leads to a request. A final refusal or an
    // unknown state falls through and gives false.
    if (permission == LocationPermission::denied)
        permission = co_await _location.requestPermission();
    co_return permission == LocationPermission::whileInUse || permission == LocationPermission::always;
}

QString WeatherService::_weatherCodeToCn(int code)
{
    // Codes that share a label fall through to it. Codes without an entry, among them the -1 for
    // values out of range, get the neutral word, so the text always has a label.
    switch (code) {
    case 0: return u"晴"_s;
    case 1: return u"基本晴"_s;
    case 2: return u"多云"_s;
    case 3: return u"阴"_s;
    case 45: return u"雾"_s;
    case 48: return u"雾凇"_s;
    case 51:
    case 53:
    case 55: return u"毛毛雨"_s;
    case 61: return u"小雨"_s;
    case 63: return u"中雨"_s;
    case 65: return u"大雨"_s;
    case 71: return u"小雪"_s;
    case 73: return u"中雪"_s;
    case 75: return u"大雪"_s;
    case 80:
    case 81: return u"阵雨"_s;
    case 82: return u"强阵雨"_s;
    case 95:
    case 96:
    case 99: return u"雷阵雨"_s;
    default: return u"天气"_s;
    }
}

QString WeatherService::coordinateText(double degrees)
{
    // The 'f' format keeps tiny values out of exponent notation. 39.9042 stays as it is, while 116
    // comes out without a point and becomes "116.0".
    QString text = QString::number(degrees, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

} // namespace veyra
