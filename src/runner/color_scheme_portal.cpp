/*
 * Reads the desktop's colour scheme from the settings portal over the session bus and keeps it as
 * an optional flag. The constructor subscribes to changes and then sends one asynchronous read;
 * the answer and every later matching signal go through apply, which stores the preference and
 * emits only when it differs.
 */
#include "runner/color_scheme_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kGroup = u"org.freedesktop.appearance"_s;
const QString kKey = u"color-scheme"_s;

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    // Peels layer by layer: a variant holding a variant holding 1 takes two rounds, and a plain
    // value passes through untouched.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

ColorSchemePortal::ColorSchemePortal(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read, so a change made while the read is under way is not missed. The
    // slot is looked up by its text at run time: renaming it breaks the link without a compile
    // error.
    bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this, SLOT(settingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Read"_s);
    read << kGroup << kKey;
    // Answered later: a slow or missing portal holds nothing up.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            apply(reply.value().variant());
        call->deleteLater();
    });
}

void ColorSchemePortal::settingChanged(const QDBusMessage& message)
{
    // The group, the key and the new value.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3 && arguments[0].toString() == kGroup && arguments[1].toString() == kKey)
        apply(arguments[2]);
}

void ColorSchemePortal::apply(const QVariant& value)
{
    // 1: prefer dark, 2: prefer light, 0: no preference.
    bool ok = false;
    const uint scheme = unwrapped(value).toUInt(&ok);
    // A value that is no number counts as no preference; any number other than 0 and 1 means
    // light.
    const std::optional<bool> preference = !ok || scheme == 0 ? std::nullopt : std::optional<bool>(scheme == 1);
    if (preference == _prefersDark)
        return;
    _prefersDark = preference;
    emit changed();
}

} // namespace veyra
