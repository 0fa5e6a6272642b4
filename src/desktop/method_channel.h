#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>

namespace veyra {

// The answer of one end of a method channel to a call.
struct MethodResult {
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::success;
    QVariant value;
    QString error;

    [[nodiscard]] static MethodResult success(QVariant value = {}) { return {Kind::success, std::move(value), {}}; }
    [[nodiscard]] static MethodResult failure(QString error) { return {Kind::error, {}, std::move(error)}; }
    [[nodiscard]] static MethodResult notImplemented() { return {Kind::notImplemented, {}, {}}; }
    [[nodiscard]] bool ok() const { return kind == Kind::success; }
};

// What one end does with a call of the other: the method and its argument, answered later.
using MethodHandler = std::function<QCoro::Task<MethodResult>(QString method, QVariant argument)>;

// A named channel of method calls between the application and its window host, in both
// directions. Arguments keep their exact types: a 32-bit integer (QMetaType::Int) and a 64-bit one
// (QMetaType::LongLong) stay apart, as the host tells them apart. Both ends live in this process.
class MethodChannel {
public:
    explicit MethodChannel(QString name) : _name(std::move(name)) {}

    [[nodiscard]] const QString& name() const { return _name; }

    // The application's end: calls the host; without a host the call fails.
    [[nodiscard]] QCoro::Task<MethodResult> invokeMethod(QString method, QVariant argument = {});
    // Handles the host's calls; a later handler replaces the earlier.
    void setMethodCallHandler(MethodHandler handler) { _applicationHandler = std::move(handler); }

    // The host's end: its handler of the application's calls, and its calls to the application.
    void setHostHandler(MethodHandler handler) { _hostHandler = std::move(handler); }
    [[nodiscard]] QCoro::Task<MethodResult> invokeFromHost(QString method, QVariant argument = {});

private:
    QString _name;
    MethodHandler _applicationHandler;
    MethodHandler _hostHandler;
};

} // namespace veyra
