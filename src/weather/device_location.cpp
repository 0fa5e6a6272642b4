/*
 * Answers questions about the device's location through Qt Positioning, making a new position
 * source for each question. A request object turns the source's two signals into one that a
 * coroutine can await, and holds the outcome until the coroutine reads it. Only a refusal of
 * access outlives a call: later permission checks then answer from it.
 */
#include "weather/device_location.h"

#include <QCoroSignal>
#include <QGeoPositionInfoSource>

#include <memory>

namespace veyra {

namespace {

std::unique_ptr<QGeoPositionInfoSource> defaultSource()
{
    // With a null parent the caller owns the source. The factory gives null when no source is
    // available, so callers test for it.
    return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
}

// One position request: ends with the first update or error of the source.
class PositionRequest : public QObject {
    Q_OBJECT
public:
    explicit PositionRequest(QGeoPositionInfoSource& source)
    {
        connect(&source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
            // An invalid update still ends the request, with no position.
            if (info.isValid())
                _position = GeoPosition{info.coordinate().latitude(), info.coordinate().longitude()};
            finish();
        });
        connect(&source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
            _accessRefused = error == QGeoPositionInfoSource::AccessError;
            finish();
        });
    }

    [[nodiscard]] const std::optional<GeoPosition>& position() const { return _position; }
    [[nodiscard]] bool accessRefused() const { return _accessRefused; }
    [[nodiscard]] bool isFinished() const { return _finished; }

signals:
    void finished();

private:
    void finish()
    {
        // Set before the signal goes out, so an answer that comes before anyone waits is still
        // noticed.
        _finished = true;
        emit finished();
    }

    std::optional<GeoPosition> _position;
    bool _finished = false;
    bool _accessRefused = false;
};

} // namespace

bool PositioningDeviceLocation::serviceEnabled()
{
    const auto source = defaultSource();
    return source && source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

LocationPermission PositioningDeviceLocation::checkPermission()
{
    if (_accessRefused)
        return LocationPermission::deniedForever;
    return defaultSource() ? LocationPermission::whileInUse : LocationPermission::unableToDetermine;
}

QCoro::Task<LocationPermission> PositioningDeviceLocation::requestPermission() { co_return checkPermission(); }

QCoro::Task<std::optional<GeoPosition>> PositioningDeviceLocation::currentPosition()
{
    const auto source = defaultSource();
    if (!source)
        co_return std::nullopt;
    // Connected before the update is requested, so an immediate answer is not lost; declared after
    // the source, so it is destroyed first.
    PositionRequest request(*source);
    // 0: the backend's own time limit; it always ends with an update or an error.
    source->requestUpdate(0);
    if (!request.isFinished()) // a source may answer at once, inside requestUpdate
        co_await qCoro(&request, &PositionRequest::finished);
    // Set here and never cleared: a later request that succeeds does not lift it.
    if (request.accessRefused())
        _accessRefused = true;
    co_return request.position();
}

} // namespace veyra

#include "device_location.moc"
