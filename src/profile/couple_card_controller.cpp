/*
 * Turns the state of the sync engine into the texts and the picture of a card. Nothing is cached:
 * the getters read the engine anew at each call, and the engine's change signal is wired on to the
 * card's own, which makes bound views read again.
 */
#include "profile/couple_card_controller.h"

#include "profile/ago_text.h"
#include "sync/sync_api.h"
#include "sync/sync_service.h"
#include "util/clock.h"
#include "util/rewire.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

CoupleCardController::CoupleCardController(QObject* parent) : QObject(parent) {}

void CoupleCardController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &CoupleCardController::changed))
        return;
    emit changed();
}

bool CoupleCardController::bound() const { return _sync && _sync->status == CoupleStatus::bound; }

QString CoupleCardController::title() const
{
    return bound() ? u"和 "_s + _sync->partnerName + u" 在一起"_s : u"情侣绑定"_s;
}

QString CoupleCardController::subtitle() const
{
    // Sign-in is tested before the pairing, so a signed-out engine gets one of these two texts
    // even while bound() still holds.
    if (!_sync || !_sync->isLoggedIn())
        return SyncApi::installation().configured() ? u"登录后可用"_s : SyncInstallation::notConfiguredText;
    if (bound())
        return u"和 "_s + _sync->partnerName + u" 在一起 · 上次同步 "_s
               + lastSyncText(_sync->lastSyncAt, Clock::current().nowMs());
    // Also while a bind code waits for the partner.
    return u"未绑定 · 生成绑定码邀请 TA"_s;
}

QString CoupleCardController::partnerPicture() const
{
    // The file is looked up at each read, so a picture that is gone from disk gives an empty path.
    if (!bound() || _sync->partnerAvatar.isEmpty() || !QFileInfo::exists(_sync->partnerAvatar))
        return {};
    return _sync->partnerAvatar;
}

QString CoupleCardController::lastSyncText(qint64 ms, qint64 nowMs) { return agoText(ms, nowMs, u"尚未同步"_s); }

} // namespace veyra
