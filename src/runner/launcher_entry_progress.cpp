/*
 * Broadcasts the application's progress as a D-Bus signal and thins out fast updates. Each shown
 * value is first remembered as pending, then sent at once if the throttle lets it through;
 * otherwise a single-shot timer offers the newest pending value again later. The sender and the
 * clock are passed in, so the logic runs without a bus or real time.
 */
#include "runner/launcher_entry_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// 1.7 gives 1 and -0.2 gives 0; NaN fails both comparisons and also gives 0.
double clamped(double value) { return value >= 1 ? 1.0 : value > 0 ? value : 0.0; }

LauncherEntryProgress::Sender sessionBusSender(const QString& desktopFileName)
{
    return [uri = u"application://"_s + desktopFileName + u".desktop"_s](const QVariantMap& properties) {
        QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(LauncherEntryProgress::kPath),
                                                         QString::fromLatin1(LauncherEntryProgress::kInterface),
                                                         QString::fromLatin1(LauncherEntryProgress::kMember));
        update << uri << properties;
        // Without a session bus nobody shows the progress; nothing else depends on it.
        QDBusConnection::sessionBus().send(update);
    };
}

} // namespace

LauncherEntryProgress::LauncherEntryProgress(const QString& desktopFileName, QObject* parent)
    : LauncherEntryProgress(
        sessionBusSender(desktopFileName), [] { return Clock::now(); }, parent)
{
}

LauncherEntryProgress::LauncherEntryProgress(Sender sender, std::function<Clock::time_point()> now, QObject* parent)
    : QObject(parent), _send(std::move(sender)), _now(std::move(now))
{
    _trailing.setSingleShot(true);
    _trailing.setInterval(runner::ProgressThrottle::kMinimumInterval);
    // The last value of a burst, unless it went out already.
    connect(&_trailing, &QTimer::timeout, this, [this] {
        if (_throttle.shouldSend(_pending, _now()))
            sendNow(_pending);
    });
}

void LauncherEntryProgress::show(std::optional<double> value)
{
    if (value)
        value = clamped(*value);
    // Stored before the throttle decides, because the timer sends whatever is newest when it
    // fires. A running timer is not restarted, so a steady stream of values cannot keep postponing
    // it.
    _pending = value;
    if (_throttle.shouldSend(value, _now()))
        sendNow(value);
    else if (!_trailing.isActive())
        _trailing.start();
}

void LauncherEntryProgress::sendNow(std::optional<double> value)
{
    // This value is the newest, so a waiting trailing send has nothing left to add.
    _trailing.stop();
    _send({{u"progress"_s, value.value_or(0.0)}, {u"progress-visible"_s, value.has_value()}});
}

} // namespace veyra
