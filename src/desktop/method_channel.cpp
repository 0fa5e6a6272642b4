#include "desktop/method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The handler is copied into the call's frame, so replacing it while a call runs is safe.
QCoro::Task<MethodResult> deliver(MethodHandler handler, QString method, QVariant argument, MethodResult missing)
{
    if (!handler)
        co_return missing;
    co_return co_await handler(std::move(method), std::move(argument));
}

} // namespace

QCoro::Task<MethodResult> MethodChannel::invokeMethod(QString method, QVariant argument)
{
    return deliver(_hostHandler, std::move(method), std::move(argument),
                   MethodResult::failure(u"no handler on channel "_s + _name));
}

QCoro::Task<MethodResult> MethodChannel::invokeFromHost(QString method, QVariant argument)
{
    return deliver(_applicationHandler, std::move(method), std::move(argument), MethodResult::notImplemented());
}

} // namespace veyra
