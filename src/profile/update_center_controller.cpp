/*
 * Runs the manual update check and keeps the switch for the automatic one. The switch is read from
 * the sync service's preferences and cannot be changed before that. A check ends with a toast or,
 * when a version is found, with a signal that leaves it marked as running until flowEnded() is
 * called.
 */
#include "profile/update_center_controller.h"

#include "components/top_toast.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "profile/profile_page_controller.h"
#include "sync/sync_api.h"
#include "sync/sync_service.h"
#include "sync/updater.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

UpdateCenterController::UpdateCenterController(QObject* parent) : QObject(parent) {}

SyncService* UpdateCenterController::sync() const { return _sync; }

void UpdateCenterController::setSync(SyncService* sync)
{
    if (sync == _sync)
        return;
    _sync = sync;
    if (sync) {
        // A preference never stored counts as on.
        _autoUpdate = sync->prefs().flag(prefsKeys::autoUpdate).valueOr(true);
        _loaded = true;
    }
    emit changed();
}

QString UpdateCenterController::version() { return ProfilePageController::appInfo().version; }

void UpdateCenterController::setAutoUpdate(bool on)
{
    if (!_loaded || on == _autoUpdate)
        return;
    _autoUpdate = on;
    emit changed();
    if (_sync)
        (void)_sync->prefs().setFlag(prefsKeys::autoUpdate, on);
}

void UpdateCenterController::check()
{
    if (!_checking)
        (void)runCheck();
}

void UpdateCenterController::flowEnded() { setChecking(false); }

void UpdateCenterController::setChecking(bool checking)
{
    if (checking == _checking)
        return;
    _checking = checking;
    emit changed();
}

QCoro::Task<void> UpdateCenterController::runCheck()
{
    // Returns before the check is marked as running, so there is no mark to clear.
    if (SyncApi::installation().host.isEmpty()) {
        showTopToast(noServerText);
        co_return;
    }
    // Set before the first wait, so that a second check() meanwhile is ignored.
    setChecking(true);
    const QPointer<UpdateCenterController> self(this);
    std::optional<QVariantMap> reply;
    try {
        reply = co_await Updater::check(version());
    } catch (const SyncException&) {
        reply.reset(); // every failure reads the same to the user
    }
    if (!self)
        co_return;
    if (!reply) {
        showTopToast(u"暂时无法检查更新"_s);
    } else if (reply->value(u"update"_s).toBool()) {
        // Whoever handles this signal must call flowEnded(); until then check() does nothing.
        emit updateFound(*reply);
        co_return; // still checking until the flow has ended
    } else {
        showTopToast(u"已是最新版本"_s);
    }
    setChecking(false);
}

} // namespace veyra
