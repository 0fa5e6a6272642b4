/*
 * Backs the account card by reading identity from the sync service and preparing nickname and
 * avatar input for it. The service is held weakly, so getters fall back to empty values and
 * actions do nothing without one. A picked picture is first copied to a local JPEG, then announced
 * and handed to the service. One changed signal covers the service's news and the card's own.
 */
#include "profile/account_card_controller.h"

#include "components/top_toast.h"
#include "data/app_store.h"
#include "platform/file_picker.h"
#include "profile/picture_copy.h"
#include "sync/sync_api.h"
#include "sync/sync_service.h"
#include "util/clock.h"
#include "util/rewire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

AccountCardController::AccountCardController(QObject* parent) : QObject(parent) {}

void AccountCardController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &AccountCardController::changed))
        return;
    emit changed();
}

bool AccountCardController::signedIn() const { return _sync && _sync->isLoggedIn(); }
QString AccountCardController::name() const { return _sync ? _sync->name : QString(); }
QString AccountCardController::username() const { return _sync ? _sync->username : QString(); }

QString AccountCardController::signedOutText()
{
    return SyncApi::installation().configured() ? u"登录后可云备份与情侣同步"_s
                                                : SyncInstallation::notConfiguredText + u"，数据只存本机"_s;
}

// The service's file wins if it exists on disk; otherwise the card's last copy stands in.
QString AccountCardController::avatarPicture() const
{
    const QString stored = _sync ? _sync->avatarPath : QString();
    if (!stored.isEmpty() && QFileInfo::exists(stored))
        return stored;
    if (!_localAvatar.isEmpty())
        return _localAvatar;
    return {};
}

QString AccountCardController::avatarLetter() const
{
    // A stored avatar whose file is gone shows an empty circle rather than a letter.
    if (!_sync || !_sync->avatarPath.isEmpty() || !_localAvatar.isEmpty())
        return {};
    // The name " Anna " gives "A". A leading emoji outside the basic plane takes two UTF-16 units,
    // so both are kept.
    const QString trimmed = _sync->name.trimmed();
    // The first character as the person sees it, a surrogate pair included.
    return trimmed.isEmpty() ? u"我"_s : trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1);
}

void AccountCardController::saveNickname(const QString& typed)
{
    // The second trim matters when the cut falls just after a space: 19 letters, a space and more
    // text are cut to 20 units, then trimmed to 19.
    const QString nickname = typed.trimmed().left(maxNickname).trimmed();
    if (!_sync || nickname.isEmpty())
        return;
    (void)_sync->setMyName(nickname);
}

void AccountCardController::pickAvatar()
{
    // An empty list leaves the avatar as it is, and only the first path is used.
    FilePicker::current().pick(FilePicker::Kind::images, false, this, [this](const QStringList& paths) {
        if (!paths.isEmpty())
            (void)takeAvatar(paths.first());
    });
}

QCoro::Task<bool> AccountCardController::takeAvatar(QString picked)
{
    if (!_sync)
        co_return false;
    const QString folder = _sync->appStore().files().documentsDir();
    const QString previous = _localAvatar;
    // The time in the name gives each pick its own file, so the old copy stays intact until the
    // new one is written.
    const QString target = folder + u"/avatar_"_s + QString::number(Clock::current().nowMs()) + u".jpg"_s;
    if (!QDir().mkpath(folder) || !writeJpegCopy(picked, target, avatarBounds)) {
        showTopToast(u"头像保存失败，请重试"_s);
        co_return false;
    }
    // The service may still name the previous copy (it is its avatar until this one is taken).
    if (!previous.isEmpty() && previous != target && previous != _sync->avatarPath)
        QFile::remove(previous);
    _localAvatar = target;
    emit changed();
    // The upload's outcome is the service's to report.
    (void)co_await _sync->setAvatarPath(target);
    // True means that the local copy was made, whatever the upload did. No member is used after
    // the await.
    co_return true;
}

void AccountCardController::signOut()
{
    if (_sync)
        (void)_sync->logout();
}

} // namespace veyra
