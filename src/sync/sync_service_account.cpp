// The account session of SyncService: e-mail code, sign-up and sign-in, the two sign-outs, the
// own name and avatar.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "platform/secret_store.h"
#include "platform/prefs_keys.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

namespace keys = prefsKeys;

// Ends in the comma at which _storeDataUrlAsAvatar splits a data URL; pushAvatarFile puts this
// text in front of the encoded picture.
const QString avatarPrefix = u"data:image/jpeg;base64,"_s;

// A missing field, null or a number gives nullopt, so callers can chain value_or for a fallback.
// An empty string still counts as text, which is why _auth also tests isEmpty on the token and the
// account id.
std::optional<QString> textOf(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The name an account shows when the server gives none: the nickname, else the address before "@".
QString fallbackName(const QString& username, const QString& nickname)
{
    if (!nickname.isEmpty())
        return nickname;
    // For "ab@c" the index is 2 and left(2) gives "ab"; without an "@" the index is -1 and the
    // whole username is used.
    const qsizetype at = username.indexOf(u'@');
    return at < 0 ? username : username.left(at);
}

// The server's side of a sign-out is a courtesy: whatever fails there, the device signs out.
QCoro::Task<void> sendIgnoringFailure(QString action, QString sessionToken)
{
    // Catches std::exception, wider than the SyncException handled elsewhere here, so that a
    // failed request cannot break off logout before its local cleanup. The parameters are taken by
    // value because the coroutine still needs them after it suspends.
    try {
        SyncParams params{{u"token"_s, std::move(sessionToken)}};
        (void)co_await SyncApi::post(std::move(action), std::move(params));
    } catch (const std::exception& failure) {
        qCDebug(lcSync).noquote() << u"sign-out request failed: "_s + QString::fromUtf8(failure.what());
    }
}

} // namespace

QCoro::Task<bool> SyncService::requestCode(QString typedUsername)
{
    // The service can be destroyed while a request is under way. QPointer turns null when that
    // happens, so members may be touched after a co_await only once self has been tested; the
    // other coroutines with a self pointer follow the same rule.
    QPointer<SyncService> self(this);
    try {
        SyncParams params{{u"username"_s, typedUsername.trimmed()}};
        (void)co_await SyncApi::post(u"requestCode"_s, std::move(params));
        if (!self)
            co_return false;
        lastError.reset();
        notifyListeners();
        co_return true;
    } catch (const SyncException& failure) {
        // False comes back in two cases: the service is gone, and nothing is recorded, or the
        // request failed, and lastError holds the text for the screens.
        if (!self)
            co_return false;
        lastError = _failureText(failure);
        notifyListeners();
        co_return false;
    }
}

QCoro::Task<void> SyncService::registerAccount(QString typedUsername, QString password, QString code, QString nickname)
{
    // Not a coroutine itself: it hands on the task of _auth, so sign-up and sign-in share one path
    // and differ in the action name and in the code and nickname, which login leaves at their
    // defaults.
    return _auth(u"register"_s, std::move(typedUsername), std::move(password), std::move(code), std::move(nickname));
}

QCoro::Task<void> SyncService::login(QString typedUsername, QString password)
{
    return _auth(u"login"_s, std::move(typedUsername), std::move(password));
}

// Works in a fixed order: ask the server, check the reply, drop the keys of another account, take
// over the new session, save, settle the avatar, run a first sync, then start the loop. A refusal
// by the server arrives before any member is changed, so the session and keys held until then stay
// as they were.
QCoro::Task<void> SyncService::_auth(QString action, QString typedUsername, QString password, QString code,
                                     QString nickname)
{
    QPointer<SyncService> self(this);
    const QString typedName = typedUsername.trimmed();
    try {
        SyncParams params{
            {u"username"_s, typedName}, {u"password"_s, password}, {u"code"_s, code},
            {u"name"_s, nickname},      {u"device"_s, deviceId},
        };
        const QJsonValue result = co_await SyncApi::post(action, std::move(params));
        // Sent: the password is not kept through the waits of the sign-in that follow.
        password = QString();
        if (!self)
            co_return;
        // A reply that is not a JSON object becomes an empty one here, so it ends in the same
        // missing-credentials error as a reply without the fields.
        const QJsonObject reply = result.toObject();
        const std::optional<QString> newToken = textOf(reply.value("token"_L1));
        const std::optional<QString> newAccount = textOf(reply.value("accountId"_L1));
        // Without both there is no session: saving half of one would look signed in and fail later.
        if (!newToken || newToken->isEmpty() || !newAccount || newAccount->isEmpty())
            throw SyncException(u"登录失败：服务器没有返回登录凭证，请稍后再试"_s, SyncErrorKind::server);

        // Keys without a known owner (a silent sign-out of an earlier version kept them without
        // naming one) are nobody's to hand on: only the account known to own them gets them.
        const QString keysOwner = !keptKeysAccount.isEmpty() ? keptKeysAccount : accountId.value_or(QString());
        // With keys kept for account A, signing in as A skips this block and the keys stay in use,
        // while signing in as B wipes them first. With no recorded owner, the wipe happens only if
        // some key is held; a fresh device has none and skips it.
        if (keysOwner != *newAccount && (!keysOwner.isEmpty() || _holdsAccountKeys())) {
            co_await _forgetAccount();
            if (!self)
                co_return;
            coupleBookName.clear();
        }
        // From here accountId names the owner of the keys, and the next sign-in falls back to it
        // when this marker is empty.
        keptKeysAccount.clear();
        (void)_prefs.remove(QString(keys::keptKeysAccount));

        token = newToken;
        accountId = newAccount;
        username = textOf(reply.value("username"_L1)).value_or(typedName);
        name = textOf(reply.value("name"_L1)).value_or(fallbackName(typedName, nickname.trimmed()));
        lastError.reset();
        (void)co_await _persist();
        if (!self)
            co_return;

        // A missing avatar reads as an empty string and leads to the local picture. After a change
        // of account _forgetAccount has emptied avatarPath, so the picture of the account before
        // is not uploaded to the new one.
        const QString avatar = reply.value("avatar"_L1).toString();
        if (!avatar.isEmpty()) {
            co_await _storeDataUrlAsAvatar(avatar);
        } else if (!avatarPath.isEmpty() && QFileInfo::exists(avatarPath)) {
            // A picture chosen while signed out reaches the new account; a failure leaves
            // lastError for the screens and the sign-in goes on.
            (void)co_await pushAvatarFile(avatarPath);
        }
        if (!self)
            co_return;

        _roomRev = 0;
        _sessionExpiredHandled = false;
        _appliedOnce = false;
        _suppressNext = false;
        dirty = false;
        _localChangesUnsent = false;
        // The person waits on the sign-in: the first pull is answered at once, never held open
        // until the account has news, nor kept waiting by a long poll of the session before.
        if (_endLongPoll() && !co_await _untilIdle())
            co_return;
        co_await syncNow(false, {.forceShort = true});
        if (!self)
            co_return;
        _startLoop();
        _attachStoreListener();
        if (onCoupleEvent)
            onCoupleEvent({.title = u"登录成功"_s, .body = u"欢迎你，"_s + username});
    } catch (const SyncException& failure) {
        if (!self)
            co_return;
        // Also receives the missing-credentials error thrown above, so both kinds of failure reach
        // the screens through lastError.
        lastError = _failureText(failure);
    }
    notifyListeners();
}

// Looks at private and secret keys only. A leftover public key or fingerprint does not count as
// holding keys of an account.
bool SyncService::_holdsAccountKeys() const
{
    return !journalKey.isEmpty() || !journalKeyPrev.isEmpty() || !identityPriv.isEmpty() || !couplePriv.isEmpty()
           || !coupleKey.isEmpty() || !coupleLegacyKey.isEmpty() || !coupleKeyExtras.isEmpty();
}

// Wipes keys, pairing and pictures from memory but leaves token, accountId and username alone, and
// does not call _persist. Both callers, _auth and logout, set or reset those three and save
// afterwards.
QCoro::Task<void> SyncService::_forgetAccount()
{
    QPointer<SyncService> self(this);
    _clearCoupleLocally();
    identityPriv.clear();
    identityPub.clear();
    peerIdentityPub.clear();
    identityKeyChanged = false;
    partnerName = u"TA"_s;
    // The key is copied to its own entry in the secret store before journalKey is cleared below;
    // in the other order there would be nothing left to copy. An empty key is skipped, so it does
    // not overwrite a copy stored before.
    if (!journalKey.isEmpty()) {
        SecretStore& secrets = _secrets;
        const SecretWriteResult written = co_await secrets.write(QString(keys::journalKeyLast), journalKey);
        if (!self)
            co_return;
        if (!written.ok())
            qCDebug(lcSync).noquote() << u"secret store write failed key=%1 err=%2"_s.arg(keys::journalKeyLast,
                                                                                          written.error);
    }
    co_await _removeLockedState();
    if (!self)
        co_return;
    journalKey.clear();
    journalKeyPrev.clear();
    recoveryHash.clear();
    cloudCodesLocked = false;
    avatarPath.clear();
    avatarData.clear();
    partnerAvatar.clear();
    partnerEmail.clear();
    pendingUnlock = false;
    restoreBlocked = false;
    pushHeld = false;
}

QCoro::Task<void> SyncService::_removeLockedState()
{
    QPointer<SyncService> self(this);
    // Each removal is awaited before the next begins, and the first one that fails ends the loop
    // with the later entries still in place.
    for (QLatin1StringView key : {keys::lockedJournal, keys::pendingCoupleKeyEnc, keys::pendingCoupleLegacyEnc}) {
        const PrefsWriteResult removed = co_await qCoro(_prefs.remove(QString(key))).waitForFinished();
        if (!self || !removed.ok())
            co_return;
    }
}

// The full sign-out: unlike _softLogout it wipes the keys too. Without a token no logout request
// is sent, yet the local cleanup still runs.
QCoro::Task<void> SyncService::logout()
{
    QPointer<SyncService> self(this);
    _appliedOnce = false;
    dirty = false;
    _localChangesUnsent = false;
    // Both requests carry the token, so it is reset only after they have finished or failed. The
    // unbind goes first, while the session is still open.
    if (roomId)
        co_await sendIgnoringFailure(u"unbind"_s, token.value_or(QString()));
    if (!self)
        co_return;
    if (token)
        co_await sendIgnoringFailure(u"logout"_s, *token);
    if (!self)
        co_return;
    _stopLoop();
    _endHeldPoll(false); // the server would hold it for a session that is over
    _detachStoreListener();
    co_await _forgetAccount();
    if (!self)
        co_return;
    token.reset();
    accountId.reset();
    username.clear();
    // The keys are gone, so no owner may stay on record; the next sign-in then finds neither an
    // owner nor keys and has nothing to wipe.
    keptKeysAccount.clear();
    (void)_prefs.remove(QString(keys::keptKeysAccount));
    // The keyring must not keep the session's token and keys: it is asked to drop them even
    // within the pause that follows a refused write.
    _secretsRetryAtMs = 0;
    (void)co_await _persist();
    if (!self)
        co_return;
    notifyListeners();
}

// Ends the session but keeps the journal, identity and couple keys in memory, along with the
// avatar, so that the same account can carry on after signing in again. No request goes to the
// server.
QCoro::Task<void> SyncService::_softLogout()
{
    QPointer<SyncService> self(this);
    _stopLoop();
    _detachStoreListener();
    _clearCoupleLocally(true);
    _appliedOnce = false;
    _suppressNext = false;
    dirty = false;
    _localChangesUnsent = false;
    pendingUnlock = false;
    restoreBlocked = false;
    co_await _removeLockedState();
    if (!self)
        co_return;
    // Has to run before accountId is reset below, since _auth compares this recorded owner with
    // the next account to decide whether the kept keys stay.
    if (accountId) {
        keptKeysAccount = *accountId;
        (void)_prefs.setText(QString(keys::keptKeysAccount), keptKeysAccount);
    }
    token.reset();
    accountId.reset();
    username.clear();
    lastError.reset();
    _sessionExpiredHandled = false;
    (void)co_await _persist();
    if (!self)
        co_return;
    notifyListeners();
    if (onCoupleEvent)
        onCoupleEvent({.title = u"登录已过期"_s, .body = u"本地数据已保留，重新登录后会自动恢复同步"_s});
}

// Room, partner and message state goes in either case; the flag spares only the block of couple
// keys and their bookkeeping. Status becomes unbound even when the keys are kept.
void SyncService::_clearCoupleLocally(bool keepCoupleKey)
{
    roomId.reset();
    partnerAccountId.reset();
    myCode.reset();
    partner.reset();
    _sealsKeptFor.clear();
    if (!keepCoupleKey) {
        coupleKey.clear();
        couplePriv.clear();
        couplePub.clear();
        couplePubAt = 0;
        coupleLegacyKey.clear();
        couplePeerPub.clear();
        peerPubAt = 0;
        replacedPeerPubs.clear();
        peerSharedKid.clear();
        bindKeyKid.clear();
        bindKeyRetiredAt = 0;
        peerPubPinned.clear();
        peerIdentityPub.clear();
        coupleKeyExtras.clear();
        coupleKeyVer = 0;
        peerKeyChanged = false;
        identityKeyChanged = false;
        pairFpConfirmedFor.clear();
        lastBindCode.clear(); // the stored code stays until a new one is written
    }
    comments.clear();
    messages.clear();
    _keyPending.clear();
    status = CoupleStatus::unbound;
    lastSyncAt = 0;
    unseen = 0;
    unreadMessages = 0;
    partnerAvatar.clear();
    partnerAvatarData.clear();
    partnerEmail.clear();
    anniversary.clear();
    boundAt = 0;
    _roomRev = 0;
    // Moves on with every call, whichever way the flag is set, so a value read before the call no
    // longer matches.
    ++_loginEpoch;
}

// The new name is applied and shown before the server is asked, and a refused request neither
// undoes it nor sets lastError.
QCoro::Task<void> SyncService::setMyName(QString newName)
{
    QPointer<SyncService> self(this);
    name = newName;
    (void)_persist();
    notifyListeners();
    if (!isLoggedIn())
        co_return;
    try {
        SyncParams params{{u"token"_s, *token}, {u"name"_s, name}};
        (void)co_await SyncApi::post(u"profile"_s, std::move(params));
    } catch (const SyncException&) {
        // the name goes out with every sync request anyway
    }
    if (self)
        notifyListeners();
}

// True while signed out means the path was taken over locally; _auth uploads the picture at a
// later sign-in if the server sends none. When signed in the result is that of the upload, and the
// new path stays even if it fails.
QCoro::Task<bool> SyncService::setAvatarPath(QString path)
{
    avatarPath = path;
    (void)_persist();
    notifyListeners();
    if (!isLoggedIn())
        co_return true;
    co_return co_await pushAvatarFile(std::move(path));
}

QCoro::Task<bool> SyncService::pushAvatarFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = u"头像文件读取失败：%1"_s.arg(file.errorString());
        notifyListeners();
        co_return false;
    }
    // Base64 turns every 3 bytes into 4 characters: a picture of 300000 bytes becomes 400000
    // characters plus the 23 of the prefix, all held in memory.
    const QString dataUrl = avatarPrefix + QString::fromLatin1(file.readAll().toBase64());
    file.close();
    // The picture belongs to the account it was sent for; another session keeps its own.
    const SessionGuard session(*this);
    try {
        SyncParams params{{u"token"_s, token.value_or(QString())}, {u"name"_s, name}, {u"avatar"_s, dataUrl}};
        const QJsonValue result = co_await SyncApi::post(u"profile"_s, std::move(params));
        if (session.stale())
            co_return false;
        // The server's own text for the picture wins; the data URL just sent stands in when the
        // reply has none.
        avatarData = textOf(result.toObject().value("avatar"_L1)).value_or(dataUrl);
        (void)co_await _persist();
        co_return true;
    } catch (const SyncException& failure) {
        session.reportFailure(failure);
        co_return false;
    }
}

QCoro::Task<void> SyncService::_storeDataUrlAsAvatar(QString dataUrl)
{
    // Decoding starts after the last comma: with the usual prefix it sits at index 22, so mid(23)
    // is the payload. Without a comma the index is -1 and the whole string is decoded. Malformed
    // base64 gives an empty array, which the check below rejects.
    const QByteArray bytes = QByteArray::fromBase64(dataUrl.mid(dataUrl.lastIndexOf(u',') + 1).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const QString folder = _store.files().documentsDir();
    const QString path = folder + u"/avatar_cloud.jpg"_s;
    QSaveFile file(path);
    // The order matters: the folder must exist before the file can be opened, and QSaveFile
    // replaces the old picture only on commit. If any step fails, the old file, avatarData and
    // avatarPath all stay as they were.
    if (bytes.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        qCDebug(lcSync).noquote() << u"cloud avatar not stored: "_s + file.errorString();
        co_return;
    }
    avatarData = dataUrl;
    avatarPath = path;
    (void)co_await _persist();
}

// Empties the loaded comments, messages and counters only; the session, the keys and the pairing
// stay, so the person remains signed in.
QCoro::Task<void> SyncService::clearLocalCache()
{
    QPointer<SyncService> self(this);
    comments.clear();
    messages.clear();
    _keyPending.clear();
    unseen = 0;
    unreadMessages = 0;
    (void)co_await _persist();
    if (self)
        notifyListeners();
}

} // namespace veyra
