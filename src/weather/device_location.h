#pragma once

#include <QCoroTask>

#include <optional>

namespace veyra {

// A place on the earth in degrees, as 64-bit floats.
struct GeoPosition {
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoPosition&, const GeoPosition&) = default;
};

// Whether the application may use the device's location.
enum class LocationPermission {
    denied,        // not decided yet or refused once: asking is allowed
    deniedForever, // refused for good: never asked again
    whileInUse,
    always,
    unableToDetermine,
};

// The device's location service.
class DeviceLocation {
public:
    virtual ~DeviceLocation() = default;

    [[nodiscard]] virtual bool serviceEnabled() = 0;
    // The current permission, without asking the user.
    [[nodiscard]] virtual LocationPermission checkPermission() = 0;
    // Asks the user and gives the new state.
    [[nodiscard]] virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // The current position with the service's default accuracy and time limit; none on failure.
    [[nodiscard]] virtual QCoro::Task<std::optional<GeoPosition>> currentPosition() = 0;
};

// The location service of Qt Positioning. This desktop has no permission prompt of its own: the
// positioning backend asks the user itself, so a source that exists counts as allowed while in use
// until it reports an access error, which counts as refused for good.
class PositioningDeviceLocation final : public DeviceLocation {
public:
    [[nodiscard]] bool serviceEnabled() override;
    [[nodiscard]] LocationPermission checkPermission() override;
    [[nodiscard]] QCoro::Task<LocationPermission> requestPermission() override;
    [[nodiscard]] QCoro::Task<std::optional<GeoPosition>> currentPosition() override;

private:
    bool _accessRefused = false;
};

} // namespace veyra
