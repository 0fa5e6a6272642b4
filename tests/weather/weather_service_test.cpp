/*
 * Runs weather lookups against a loopback HTTPS server with scripted replies, and checks the text
 * they give and the requests they make. A lookup first needs a position: from the device in
 * precise mode when it may be used, else from the service at / and, failing that, the one at
 * /json/. With the position it asks /v1/forecast and turns the reply into a text such as 多云 23°C,
 * or gives none. WeatherRig holds the service and what it runs on, so a test scripts replies,
 * calls fetch and reads the recorded paths. Permission requests and the text functions are checked
 * apart from this path.
 */
#include "weather/weather_service.h"

#include "platform/prefs_store.h"
#include "support/connect_proxy.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "support/scoped_trust.h"
#include "support/test_sync_server.h"
#include "support/wait_until.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Answers for the device from its fields and counts the requests. Its coroutines finish without
// waiting, so with precise mode on and the position allowed, a lookup's first request to the
// server is the forecast. The answer to a permission request is stored, and a later check sees it.
class FakeDeviceLocation final : public DeviceLocation {
public:
    bool enabled = true;
    LocationPermission permission = LocationPermission::whileInUse;
    LocationPermission answer = LocationPermission::whileInUse; // what asking the user gives
    std::optional<GeoPosition> position = GeoPosition{31.0, 121.5};
    int positionRequests = 0;
    int permissionRequests = 0;

    bool serviceEnabled() override { return enabled; }
    LocationPermission checkPermission() override { return permission; }
    QCoro::Task<LocationPermission> requestPermission() override
    {
        ++permissionRequests;
        permission = answer;
        co_return answer;
    }
    QCoro::Task<std::optional<GeoPosition>> currentPosition() override
    {
        ++positionRequests;
        co_return position;
    }
};

QByteArray pathOf(const QByteArray& target) { return target.split('?').front(); }

ScriptedReply jsonReply(int status, const QByteArray& body) { return ScriptedReply::text(status, body); }

ScriptedReply place(double latitude, double longitude)
{
    return ScriptedReply::json(200, QJsonObject{{u"latitude"_s, latitude}, {u"longitude"_s, longitude}});
}

ScriptedReply weather(const QJsonObject& current)
{
    return ScriptedReply::json(200, QJsonObject{{u"current_weather"_s, current}});
}

// How long the rig's services wait for headers and for a body. Generous, as a loaded machine can
// take seconds for a reply; a case about a stalled reply shortens the stalled service's wait.
struct RigWaits {
    std::chrono::milliseconds geolocation = 30s;
    std::chrono::milliseconds forecast = 30s;
};

// All three services on one loopback HTTPS server, told apart by path; replies are scripted per
// path, and every request is recorded. Each case builds its own, with a fresh day cache.
struct WeatherRig {
    explicit WeatherRig(RigWaits waits = {})
    {
        const QUrl origin(u"https://"_s + server.hostName());
        // Geolocation takes a body of up to 1 MiB and only with status 200. The forecast's limit
        // is 64 KiB and its status does not count, which a case with status 500 relies on.
        service = std::make_unique<WeatherService>(
            prefs, location, WeatherEndpoints{.forecast = origin, .ipPrimary = origin, .ipSecondary = origin},
            WeatherLimits{.forecast
                          = {.open = 30s, .headers = waits.forecast, .body = waits.forecast, .maxBytes = 64 * 1024},
                          .geolocation = {.open = 30s,
                                          .headers = waits.geolocation,
                                          .body = waits.geolocation,
                                          .maxBytes = 1024 * 1024,
                                          .onlyStatus200 = true}});
        // The origin names no port, while the server has one of its own; the proxy, built with
        // that port, leads the requests there.
        service->client().setProxy(proxy.proxy());
        // Looks the reply up when the request comes, so a test may change `replies` between two
        // fetches. A path with no script gets a 404.
        server.setHandler([this](const RecordedRequest& request) {
            const QByteArray path = pathOf(request.target);
            const auto found = replies.find(path);
            return found != replies.end() ? found->second : ScriptedReply::text(404, "{}");
        });
    }

    std::optional<QString> fetch() { return QCoro::waitFor(service->getTodayWeather()); }

    [[nodiscard]] QList<QByteArray> paths() const
    {
        QList<QByteArray> asked;
        for (const RecordedRequest& request : server.requests())
            asked.append(pathOf(request.target));
        return asked;
    }

    // The order matters: the store's file lies in `root`, and the trust and the proxy take the
    // certificate and the port from the server above them.
    QTemporaryDir root;
    PrefsStore prefs{root.filePath(u"prefs.sqlite"_s)};
    ScopedClock clock{shanghaiTime(2024, 3, 5, 12)};
    FakeDeviceLocation location;
    TestSyncServer server{u"weather.veyra.test"_s};
    ScopedTrust trust{server.certificate()};
    ConnectProxy proxy{server.port()};
    std::map<QByteArray, ScriptedReply> replies{
        {"/v1/forecast", weather({{u"weathercode"_s, 2}, {u"temperature"_s, 22.5}})}};
    // Declared last and so destroyed first, while the store and the location it was built on still
    // exist.
    std::unique_ptr<WeatherService> service;
};

// A new rig for each test, with the usual waits. Tests whose cases must not share the day's kept
// weather build a WeatherRig in their loop instead.
class WeatherServiceTest : public ::testing::Test, public WeatherRig {};

TEST(WeatherService, PositionComesFromTheDeviceInPreciseModeElseFromIpGeolocation)
{
    struct Case {
        const char* name;
        bool precise;
        bool serviceEnabled;
        LocationPermission permission;
        QList<QByteArray> expectedPaths;
        QString expectedQuery;
    };
    const QList<QByteArray> fromDevice{"/v1/forecast"};
    const QList<QByteArray> fromIp{"/", "/v1/forecast"};
    const QString deviceQuery = u"latitude=31.0&longitude=121.5&current_weather=true"_s;
    const QString ipQuery = u"latitude=39.9042&longitude=116.0&current_weather=true"_s;
    const Case cases[] = {
        {"device", true, true, LocationPermission::whileInUse, fromDevice, deviceQuery},
        {"always", true, true, LocationPermission::always, fromDevice, deviceQuery},
        {"service off", true, false, LocationPermission::whileInUse, fromIp, ipQuery},
        {"not decided", true, true, LocationPermission::denied, fromIp, ipQuery},
        {"refused", true, true, LocationPermission::deniedForever, fromIp, ipQuery},
        {"unknown", true, true, LocationPermission::unableToDetermine, fromIp, ipQuery},
        {"precise off", false, true, LocationPermission::whileInUse, fromIp, ipQuery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherRig fresh;
        fresh.replies["/"] = place(39.9042, 116);
        fresh.location.enabled = c.serviceEnabled;
        fresh.location.permission = c.permission;
        fresh.service->setPreciseEnabled(c.precise);
        EXPECT_EQ(fresh.fetch(), u"多云 23°C"_s);
        EXPECT_EQ(fresh.paths(), c.expectedPaths);
        // The forecast is asked once the position is known, so it is the last request. The query
        // is compared as text, the order of its parts included.
        const QByteArray target = fresh.server.requests().last().target;
        EXPECT_EQ(QString::fromUtf8(target.mid(target.indexOf('?') + 1)), c.expectedQuery);
        EXPECT_EQ(fresh.location.permissionRequests, 0) << "the weather never asks the user";
    }
}

TEST(WeatherService, TheSecondGeolocationServiceIsAskedWhenTheFirstGivesNoUsablePlace)
{
    // Exactly 1 MiB: 39 bytes up to the opening quote of the pad, 1048535 times x, and 2 bytes to
    // close.
    const QByteArray padded = [] {
        QByteArray body = R"({"latitude":1.5,"longitude":2.5,"pad":")";
        body += QByteArray(1024 * 1024 - body.size() - 2, 'x');
        return body + "\"}";
    }();
    // One byte over the limit by its header, and no body follows: the declared length is all there
    // is to refuse it by.
    ScriptedReply overDeclared = place(1.5, 2.5);
    overDeclared.declaredLength = 1024 * 1024 + 1;
    overDeclared.step = ScriptedReply::Step::stallAfterHeaders;
    ScriptedReply stalled = place(1.5, 2.5);
    stalled.step = ScriptedReply::Step::stallBeforeReply;
    ScriptedReply redirect = ScriptedReply::text(302, "{}");
    redirect.headers = {{"Location", "https://weather.veyra.test/json/"}};

    struct Case {
        const char* name;
        ScriptedReply primary;
        bool secondaryAsked;
        RigWaits waits = {};
    };
    // A usable place needs both coordinates, as numbers, within 90 and 180 degrees, from a reply
    // that is sound as a whole: the stray byte in `city` spoils one whose coordinates are fine,
    // and so does status 500.
    const Case cases[] = {
        {"usable", place(1.5, 2.5), false},
        {"exactly the limit", jsonReply(200, padded), false},
        {"declared over the limit", overDeclared, true},
        {"numbers as text", jsonReply(200, R"({"latitude":"1.5","longitude":"2.5"})"), true},
        {"one missing", jsonReply(200, R"({"latitude":1.5})"), true},
        {"latitude out of range", place(91, 2.5), true},
        {"longitude out of range", place(1.5, -180.5), true},
        {"status 500", ScriptedReply::json(500, {{u"latitude"_s, 1.5}, {u"longitude"_s, 2.5}}), true},
        {"redirect not followed", redirect, true},
        {"not an object", jsonReply(200, "[1.5, 2.5]"), true},
        {"malformed utf-8", jsonReply(200, "{\"latitude\":1.5,\"longitude\":2.5,\"city\":\"\xff\"}"), true},
        {"stalls", stalled, true, {.geolocation = 2s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherRig fresh(c.waits);
        fresh.service->setPreciseEnabled(false);
        fresh.replies["/"] = c.primary;
        fresh.replies["/json/"] = place(-33.5, 151.25);
        EXPECT_EQ(fresh.fetch(), u"多云 23°C"_s);
        const QList<QByteArray> expected = c.secondaryAsked ? QList<QByteArray>{"/", "/json/", "/v1/forecast"}
                                                            : QList<QByteArray>{"/", "/v1/forecast"};
        EXPECT_EQ(fresh.paths(), expected);
        const QByteArray target = fresh.server.requests().last().target;
        EXPECT_TRUE(
            target.contains(c.secondaryAsked ? "latitude=-33.5&longitude=151.25" : "latitude=1.5&longitude=2.5"))
            << target.toStdString();
    }
}

// An empty object and a 503 leave no position. The rig has a forecast ready, but without a
// position it is not asked for.
TEST_F(WeatherServiceTest, NoPlaceGivesNoneWithoutAskingTheForecast)
{
    service->setPreciseEnabled(false);
    replies["/"] = jsonReply(200, "{}");
    replies["/json/"] = ScriptedReply::text(503, "");
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_EQ(paths(), (QList<QByteArray>{"/", "/json/"}));
}

// A lookup still waiting on a service when the weather goes ends with it, giving none: its client
// deletes the replies unfinished, which would leave the lookup suspended for good (and leaked).
// Ended while the first geolocation service is silent, it asks the second one no more.
TEST(WeatherService, ALookupInFlightEndsWithTheService)
{
    ScriptedReply silent = place(1.5, 2.5);
    silent.step = ScriptedReply::Step::stallBeforeReply;
    struct Case {
        const char* name;
        bool precise;
        QByteArray silentPath;
    };
    // In both cases the silent path is the first one asked: with precise mode on the device gives
    // the position, and without it the lookup starts at the first geolocation service.
    const Case cases[] = {
        {"forecast", true, "/v1/forecast"},
        {"first geolocation", false, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherRig rig;
        rig.service->setPreciseEnabled(c.precise);
        rig.replies[c.silentPath] = silent;
        // The outer optional tells whether the lookup ended, the inner one is what it gave; a
        // single one could not tell an end without weather from no end at all.
        std::optional<std::optional<QString>> ended;
        (void)rig.service->getTodayWeather().then([&ended](std::optional<QString> text) { ended = text; });
        ASSERT_TRUE(waitUntil([&rig] { return !rig.server.requests().isEmpty(); }));
        rig.service.reset();
        // Nothing runs the event loop between the reset and this check, so the lookup must have
        // ended within the service's destruction.
        ASSERT_TRUE(ended.has_value()) << "the lookup ended with the service";
        EXPECT_EQ(*ended, std::nullopt);
    }
}

TEST(WeatherService, ForecastRepliesAreReadDefensively)
{
    // One byte over 64 KiB and sent in chunks, so no length is declared and the excess shows only
    // as the body is read.
    ScriptedReply huge = jsonReply(200, QByteArray(64 * 1024 + 1, ' '));
    huge.framing = ScriptedReply::Framing::chunked;
    ScriptedReply slowBody = weather({{u"weathercode"_s, 2}});
    slowBody.step = ScriptedReply::Step::stallAfterHeaders;
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<QString> expected;
        RigWaits waits = {};
    };
    // Missing members count as 0, so an empty object gives 晴 0°C, but a member of another type
    // gives none. The code loses its fraction, 95.9 becoming 95, and one beyond the range of int,
    // as 1e300, falls to 天气; a temperature of that size gives none. Halves round away from zero:
    // 22.5 to 23, -2.5 to -3. The byte c3 begins a character that is not completed, which spoils
    // the whole reply.
    const Case cases[] = {
        {"rounded half up", weather({{u"weathercode"_s, 2}, {u"temperature"_s, 22.5}}), u"多云 23°C"_s},
        {"rounded half away from zero", weather({{u"weathercode"_s, 71}, {u"temperature"_s, -2.5}}), u"小雪 -3°C"_s},
        {"fraction of the code dropped", weather({{u"weathercode"_s, 95.9}, {u"temperature"_s, 30}}), u"雷阵雨 30°C"_s},
        {"unknown code", weather({{u"weathercode"_s, 56}, {u"temperature"_s, 10}}), u"天气 10°C"_s},
        {"enormous code", weather({{u"weathercode"_s, 1e300}, {u"temperature"_s, 10}}), u"天气 10°C"_s},
        {"members missing", weather({}), u"晴 0°C"_s},
        {"any status is read", ScriptedReply::json(500, {{u"current_weather"_s, QJsonObject{{u"temperature"_s, 5}}}}),
         u"晴 5°C"_s},
        {"no current weather", ScriptedReply::json(200, {{u"hourly"_s, QJsonObject{}}}), std::nullopt},
        {"current weather not an object", ScriptedReply::json(200, {{u"current_weather"_s, 3}}), std::nullopt},
        {"code as text", weather({{u"weathercode"_s, u"2"_s}}), std::nullopt},
        {"temperature as text", weather({{u"temperature"_s, u"hot"_s}}), std::nullopt},
        {"impossible temperature", weather({{u"temperature"_s, 1e300}}), std::nullopt},
        {"not json", jsonReply(200, "<html>busy</html>"), std::nullopt},
        {"malformed utf-8", jsonReply(200, "{\"current_weather\":{},\"x\":\"\xc3\"}"), std::nullopt},
        {"larger than the limit", huge, std::nullopt},
        {"body never ends", slowBody, std::nullopt, {.forecast = 2s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherRig fresh(c.waits);
        fresh.replies["/v1/forecast"] = c.reply;
        EXPECT_EQ(fresh.fetch(), c.expected);
    }
}

TEST_F(WeatherServiceTest, OneSuccessServesTheRestOfTheLocalDay)
{
    struct Step {
        const char* name;
        std::function<void(WeatherRig&)> before;
        bool asksAgain;
    };
    // The steps share one service and build on each other, so their order counts. 23:59 is still
    // the day of the first call, 00:00 a new one. Setting precise mode drops what was kept even
    // though it was on before, and the last step shows that the weather fetched after it is kept
    // again.
    const Step steps[] = {
        {"first call", [](WeatherRig&) {}, true},
        {"same day", [](WeatherRig& t) { t.clock.clock().setNow(shanghaiTime(2024, 3, 5, 23, 59)); }, false},
        {"after midnight", [](WeatherRig& t) { t.clock.clock().setNow(shanghaiTime(2024, 3, 6, 0, 0)); }, true},
        {"mode switched", [](WeatherRig& t) { t.service->setPreciseEnabled(true); }, true},
        {"again", [](WeatherRig&) {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before(*this);
        const qsizetype before = server.requests().size();
        EXPECT_EQ(fetch(), u"多云 23°C"_s);
        EXPECT_EQ(server.requests().size() > before, step.asksAgain);
    }
}

TEST_F(WeatherServiceTest, AFailureIsNotCached)
{
    replies["/v1/forecast"] = jsonReply(200, "not json");
    EXPECT_EQ(fetch(), std::nullopt);
    // The clock has not moved, so a failure kept for the day would hide this reply.
    replies["/v1/forecast"] = weather({{u"weathercode"_s, 3}, {u"temperature"_s, 4}});
    EXPECT_EQ(fetch(), u"阴 4°C"_s);
}

TEST_F(WeatherServiceTest, PreciseModeIsOnUnlessStoredOff)
{
    // Nothing is stored yet, so this is the default. Further down a text goes into the store past
    // the service, which therefore has to read the setting anew when asked.
    EXPECT_TRUE(service->preciseEnabled());
    service->setPreciseEnabled(false);
    EXPECT_FALSE(service->preciseEnabled());
    (void)prefs.setText(u"lm2_precise_weather"_s, u"no"_s);
    EXPECT_TRUE(service->preciseEnabled()) << "an unreadable value counts as on";
}

TEST_F(WeatherServiceTest, PermissionIsAskedOnlyWhileItMayStillBeGiven)
{
    struct Case {
        LocationPermission state;
        LocationPermission answer;
        bool expected;
        int asked;
    };
    // Where no request is expected, the answer is the opposite of the expected result, so a
    // needless one would change that as well as the count. Of these states only `denied` leads to
    // a request; `deniedForever` and `unableToDetermine` give false without one.
    const Case cases[] = {
        {LocationPermission::whileInUse, LocationPermission::denied, true, 0},
        {LocationPermission::always, LocationPermission::denied, true, 0},
        {LocationPermission::denied, LocationPermission::whileInUse, true, 1},
        {LocationPermission::denied, LocationPermission::deniedForever, false, 1},
        {LocationPermission::deniedForever, LocationPermission::whileInUse, false, 0},
        {LocationPermission::unableToDetermine, LocationPermission::whileInUse, false, 0},
    };
    for (const Case& c : cases) {
        FakeDeviceLocation fake;
        fake.permission = c.state;
        fake.answer = c.answer;
        WeatherService asking(prefs, fake);
        EXPECT_EQ(QCoro::waitFor(asking.ensurePrecisePermission()), c.expected) << int(c.state);
        EXPECT_EQ(fake.permissionRequests, c.asked) << int(c.state);
    }
}

TEST(WeatherTexts, CodesAndCoordinates)
{
    // Codes without a text of their own, as 4, 56 and -1, get the general 天气.
    const std::pair<int, QString> codes[] = {
        {0, u"晴"_s},      {1, u"基本晴"_s},  {2, u"多云"_s},  {3, u"阴"_s},    {45, u"雾"_s},     {48, u"雾凇"_s},
        {51, u"毛毛雨"_s}, {55, u"毛毛雨"_s}, {61, u"小雨"_s}, {63, u"中雨"_s}, {65, u"大雨"_s},   {71, u"小雪"_s},
        {73, u"中雪"_s},   {75, u"大雪"_s},   {80, u"阵雨"_s}, {81, u"阵雨"_s}, {82, u"强阵雨"_s}, {95, u"雷阵雨"_s},
        {99, u"雷阵雨"_s}, {4, u"天气"_s},    {-1, u"天气"_s}, {56, u"天气"_s},
    };
    for (const auto& [code, text] : codes)
        EXPECT_EQ(WeatherService::_weatherCodeToCn(code), text) << code;

    // As many digits as it takes to read back the same number, with no exponent and at least one
    // decimal: 0.1 + 0.2 keeps all 17 digits, 1e-5 becomes 0.00001, and 0 becomes 0.0.
    const std::pair<double, QString> coordinates[] = {
        {31, u"31.0"_s},      {-0.5, u"-0.5"_s}, {121.4737, u"121.4737"_s}, {0.1 + 0.2, u"0.30000000000000004"_s},
        {1e-5, u"0.00001"_s}, {0, u"0.0"_s},
    };
    for (const auto& [degrees, text] : coordinates)
        EXPECT_EQ(WeatherService::coordinateText(degrees), text) << degrees;
}

} // namespace
