/*
 * Subscribes to logind's sleep signal over the system bus and passes on only its waking half.
 */
#include "platform/sleep_watcher.h"

#include <QDBusConnection>

using namespace Qt::StringLiterals;

namespace veyra {

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        bus.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
                    u"PrepareForSleep"_s, this, SLOT(onPrepareForSleep(bool)));
}

void SleepWatcher::onPrepareForSleep(bool sleeping)
{
    // logind sends true just before the suspend and false after it, so only false means awake.
    if (!sleeping)
        emit resumed();
}

} // namespace veyra
