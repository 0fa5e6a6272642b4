/*
 * Holds the sync account's state and moves it between memory and two stores: the preferences for
 * ordinary values and the secret store for tokens and keys. init() loads everything and derives
 * the status; _persist() writes the state back by walking one table of keys. A stored value that
 * could not be read is held, which means saves leave it alone until the state has something new
 * for that key. Coroutines check after a wait that the service still exists before they touch its
 * members, and a SessionGuard lets longer work notice that the login changed meanwhile.
 */
#include "sync/sync_service.h"

#include "platform/prefs_store.h"
#include "platform/secret_store.h"
#include "platform/prefs_keys.h"
#include "sync/sync_logging.h"
#include "util/clock.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace veyra {

using namespace Qt::Literals::StringLiterals;
namespace keys = prefsKeys;

namespace {

// One flag for the whole process, not per service. init() consults it after its waits, so it has
// to be set before init() is started.
bool g_backgroundEngine = false;

// Counted from the moment of the refusal: one at 1'000'000 ms blocks further secret writes until
// 1'060'000 ms.
constexpr qint64 secretRetryPauseMs = 60'000;

// What a save writes under one key; nothing means the key is removed.
using Form = std::optional<PrefsValue>;

// Stores an empty text as an empty text. That matters for keys read with a fallback: an emptied
// name stays empty after a restart, while a removed key would come back as the default name.
Form always(const QString& value) { return PrefsValue(std::in_place_type<QString>, value); }
Form unlessEmpty(const QString& value) { return value.isEmpty() ? Form() : always(value); }
// Unlike unlessEmpty(), this keeps a text that is present but empty, so "no value" and "empty
// value" stay different in the store.
Form unlessAbsent(const std::optional<QString>& value) { return value ? always(*value) : Form(); }
Form integer(qint64 value) { return PrefsValue(std::in_place_type<qint64>, value); }
Form flag(bool value) { return PrefsValue(std::in_place_type<bool>, value); }

QString compactJson(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// An empty list removes the key, which _parseSecretList() reads back as an empty list.
Form extrasForm(const QStringList& extras)
{
    return extras.isEmpty() ? Form() : always(compactJson(QJsonArray::fromStringList(extras)));
}

Form commentsForm(const QList<CoupleComment>& comments)
{
    QJsonArray array;
    // first() must not be asked for more entries than the list has, hence the minimum. Only the
    // stored copy is cut; the list in memory keeps its length.
    for (const CoupleComment& comment : comments.first(std::min<qsizetype>(comments.size(), SyncService::maxComments)))
        array.append(comment.toJson());
    return always(compactJson(array));
}

Form messagesForm(const QList<CoupleMessage>& messages)
{
    QJsonArray array;
    // Cut at the other end than the comments: with a limit of 3, five messages are stored as the
    // third to the fifth.
    for (const CoupleMessage& message : messages.last(std::min<qsizetype>(messages.size(), SyncService::maxMessages)))
        array.append(message.toJson());
    return always(compactJson(array));
}

Form partnerForm(const std::optional<PartnerData>& partner)
{
    if (!partner)
        return Form();
    return always(QString::fromUtf8(QJsonDocument(partner->toJson()).toJson(QJsonDocument::Compact)));
}

// The stored value as text, whatever its kind, for the copy of an unreadable value.
QString storedText(const PrefsStore& prefs, const QString& key)
{
    // Asks for one kind after another and takes the first that has a value; a value of no known
    // kind ends as an empty text.
    if (const auto text = prefs.text(key); text.hasValue())
        return text.value();
    // Whole numbers are tried before doubles because QString::number() on a double keeps six
    // significant digits: 1234567 would turn into 1.23457e+06.
    if (const auto number = prefs.integer(key); number.hasValue())
        return QString::number(number.value());
    if (const auto value = prefs.flag(key); value.hasValue())
        return value.value() ? u"true"_s : u"false"_s;
    if (const auto number = prefs.number(key); number.hasValue())
        return QString::number(number.value());
    if (const auto list = prefs.textList(key); list.hasValue())
        return compactJson(QJsonArray::fromStringList(list.value()));
    return {};
}

// A copy of a secret left in the preferences store by an earlier version, as text.
std::optional<QString> legacySecret(const PrefsStore& prefs, const QString& key)
{
    // A list becomes the same compact JSON that extrasForm() produces, so the copy can be compared
    // with the value in use and parsed by _parseSecretList(). Any other kind counts as no copy.
    if (const auto text = prefs.text(key); text.hasValue())
        return text.value();
    if (const auto list = prefs.textList(key); list.hasValue())
        return compactJson(QJsonArray::fromStringList(list.value()));
    return std::nullopt;
}

// The secrets init() reads. Each row marked secret in persistedKeys() has to be listed here: a
// secret that is not read starts out empty without being held, and the next save would overwrite
// or remove the stored one. lastBindCode has no row there, so _persist() does not write it.
const QLatin1StringView secretKeys[] = {
    keys::token,        keys::journalKey,   keys::journalKeyPrev, keys::coupleKey,    keys::couplePriv,
    keys::coupleLegacy, keys::identityPriv, keys::coupleExtras,   keys::lastBindCode, keys::myCode,
};

const QString typeMismatch = u"类型不符"_s;

} // namespace

// One row of the save table. The form is computed from the current state alone, because it is used
// twice: for writing, and for telling whether a held key has changed since loading. The secret
// flag chooses the store.
struct SyncService::PersistedKey {
    QLatin1StringView key;
    bool secret;
    Form (*form)(const SyncService&);
};

// Every key a save writes, in the order it writes them.
const QList<SyncService::PersistedKey>& SyncService::persistedKeys()
{
    using S = const SyncService&;
    // Not every row mirrors a field: recoveryCodes yields nothing and so is removed, while the
    // switch keys and autoBackup are written as true whatever the state is. A coupleKeyVer below 1
    // is removed too and reads back as 0.
    static const QList<PersistedKey> table{
        {keys::token, true, [](S s) { return unlessAbsent(s.token); }},
        {keys::accountId, false, [](S s) { return unlessAbsent(s.accountId); }},
        {keys::username, false, [](S s) { return unlessEmpty(s.username); }},
        {keys::name, false, [](S s) { return always(s.name); }},
        // The bind code is an input of the bind-code key: a secret like the key itself.
        {keys::myCode, true, [](S s) { return unlessAbsent(s.myCode); }},
        {keys::roomId, false, [](S s) { return unlessAbsent(s.roomId); }},
        {keys::partnerAccount, false, [](S s) { return unlessAbsent(s.partnerAccountId); }},
        {keys::partnerName, false, [](S s) { return always(s.partnerName); }},
        {keys::lastSync, false, [](S s) { return integer(s.lastSyncAt); }},
        {keys::serverUpdated, false, [](S s) { return integer(s.serverUpdatedAt); }},
        {keys::backupAt, false, [](S s) { return integer(s.backupAt); }},
        {keys::journalKey, true, [](S s) { return always(s.journalKey); }},
        {keys::journalKeyPrev, true, [](S s) { return always(s.journalKeyPrev); }},
        {keys::coupleKey, true, [](S s) { return unlessEmpty(s.coupleKey); }},
        {keys::couplePriv, true, [](S s) { return unlessEmpty(s.couplePriv); }},
        {keys::couplePub, false, [](S s) { return unlessEmpty(s.couplePub); }},
        {keys::coupleLegacy, true, [](S s) { return unlessEmpty(s.coupleLegacyKey); }},
        {keys::couplePubAt, false, [](S s) { return integer(s.couplePubAt); }},
        {keys::couplePeerPub, false, [](S s) { return unlessEmpty(s.couplePeerPub); }},
        {keys::peerPubAt, false, [](S s) { return integer(s.peerPubAt); }},
        {keys::replacedPeerPubs, false, [](S s) { return extrasForm(s.replacedPeerPubs); }},
        {keys::identityPriv, true, [](S s) { return unlessEmpty(s.identityPriv); }},
        {keys::identityPub, false, [](S s) { return unlessEmpty(s.identityPub); }},
        {keys::peerIdentityPub, false, [](S s) { return unlessEmpty(s.peerIdentityPub); }},
        {keys::identityKeyChanged, false, [](S s) { return flag(s.identityKeyChanged); }},
        {keys::peerPubPinned, false, [](S s) { return unlessEmpty(s.peerPubPinned); }},
        {keys::peerKeyChanged, false, [](S s) { return flag(s.peerKeyChanged); }},
        // The flag for earlier versions, which know no check.
        {keys::pairFpConfirmed, false, [](S s) { return flag(s.pairFpConfirmed()); }},
        {keys::pairFpConfirmedFor, false, [](S s) { return unlessEmpty(s.pairFpConfirmedFor); }},
        {keys::peerSharedKid, false, [](S s) { return unlessEmpty(s.peerSharedKid); }},
        {keys::bindKeyKid, false, [](S s) { return unlessEmpty(s.bindKeyKid); }},
        {keys::bindKeyRetiredAt, false, [](S s) { return integer(s.bindKeyRetiredAt); }},
        {keys::coupleExtras, true, [](S s) { return extrasForm(s.coupleKeyExtras); }},
        {keys::coupleKeyVer, false, [](S s) { return s.coupleKeyVer < 1 ? Form() : integer(s.coupleKeyVer); }},
        {keys::coupleBookName, false, [](S s) { return always(s.coupleBookName); }},
        {keys::dirty, false, [](S s) { return flag(s.dirty); }},
        {keys::avatarPath, false, [](S s) { return always(s.avatarPath); }},
        {keys::recoveryHash, false, [](S s) { return always(s.recoveryHash); }},
        {keys::cloudCodesLocked, false, [](S s) { return flag(s.cloudCodesLocked); }},
        {keys::recoveryCodes, false, [](S) { return Form(); }},
        {keys::avatarData, false, [](S s) { return always(s.avatarData); }},
        {keys::partnerAvatar, false, [](S s) { return always(s.partnerAvatar); }},
        {keys::partnerEmail, false, [](S s) { return always(s.partnerEmail); }},
        {keys::partnerAvatarData, false, [](S s) { return always(s.partnerAvatarData); }},
        {keys::switchTask, false, [](S) { return flag(true); }},
        {keys::switchMessage, false, [](S) { return flag(true); }},
        {keys::switchEvent, false, [](S) { return flag(true); }},
        {keys::switchMilestone, false, [](S) { return flag(true); }},
        {keys::switchHabit, false, [](S) { return flag(true); }},
        {keys::autoBackup, false, [](S) { return flag(true); }},
        {keys::boundAt, false, [](S s) { return integer(s.boundAt); }},
        {keys::partnerReadAt, false, [](S s) { return integer(s.partnerReadAt); }},
        {keys::anniversary, false, [](S s) { return always(s.anniversary); }},
        {keys::partner, false, [](S s) { return partnerForm(s.partner); }},
        {keys::comments, false, [](S s) { return commentsForm(s.comments); }},
        {keys::messages, false, [](S s) { return messagesForm(s.messages); }},
        {keys::unseen, false, [](S s) { return integer(s.unseen); }},
        {keys::unreadMessages, false, [](S s) { return integer(s.unreadMessages); }},
        {keys::pendingUnlock, false, [](S s) { return flag(s.pendingUnlock); }},
        {keys::restoreBlocked, false, [](S s) { return flag(s.restoreBlocked); }},
        {keys::pushHeld, false, [](S s) { return flag(s.pushHeld); }},
        {keys::unbindPending, false, [](S s) { return flag(s.unbindPending); }},
    };
    return table;
}

// Keeps references to the three stores, which must outlive the service, and reads nothing yet; the
// state is loaded by init().
SyncService::SyncService(AppStore& store, PrefsStore& prefs, SecretStore& secrets, QString supportDir, QObject* parent)
    : QObject(parent), _store(store), _prefs(prefs), _secrets(secrets), _supportDir(std::move(supportDir))
{
}

SyncService::~SyncService() = default;

bool SyncService::backgroundEngine() { return g_backgroundEngine; }
void SyncService::setBackgroundEngine(bool background) { g_backgroundEngine = background; }

// Loads in a fixed order: secrets, preferences, values derived from both, and last the loop and
// the listeners. There is no wait between the first assigned field and the resolved status, so
// other code on this thread cannot run in the middle and see half of the state.
QCoro::Task<void> SyncService::init()
{
    // Secrets first: each is an answer from another process, and the service may be gone after it.
    QPointer<SyncService> self(this);
    QHash<QString, std::optional<QString>> secrets;
    for (QLatin1StringView key : secretKeys) {
        std::optional<QString> value = co_await _readSecret(key);
        if (!self)
            co_return;
        secrets.insert(key, std::move(value));
    }
    // Not a field of the state, yet a copy an earlier version left in the preferences moves too.
    (void)co_await _readSecret(keys::journalKeyLast);
    if (!self)
        co_return;
    // For fields where missing and empty mean the same. token and myCode are taken from the map
    // directly, since they keep the difference.
    const auto secretText = [&](QLatin1StringView key) { return secrets.value(key).value_or(QString()); };

    token = secrets.value(keys::token);
    accountId = _readOptionalText(keys::accountId);
    username = _readText(keys::username);
    name = _readText(keys::name, u"我"_s);
    myCode = secrets.value(keys::myCode);
    roomId = _readOptionalText(keys::roomId);
    partnerAccountId = _readOptionalText(keys::partnerAccount);
    partnerName = _readText(keys::partnerName, u"TA"_s);
    lastSyncAt = _readInteger(keys::lastSync);
    serverUpdatedAt = _readInteger(keys::serverUpdated);
    backupAt = _readInteger(keys::backupAt);
    journalKey = secretText(keys::journalKey);
    journalKeyPrev = secretText(keys::journalKeyPrev);
    deviceId = _ensureDeviceId(_readText(keys::deviceId));

    coupleKey = secretText(keys::coupleKey);
    couplePriv = secretText(keys::couplePriv);
    couplePub = _readText(keys::couplePub);
    coupleLegacyKey = secretText(keys::coupleLegacy);
    couplePubAt = _readInteger(keys::couplePubAt);
    couplePeerPub = _readText(keys::couplePeerPub);
    peerPubAt = _readInteger(keys::peerPubAt);
    // A value of the wrong kind is already backed up and held by _readOptionalText() and arrives
    // here as nothing, which gives an empty list.
    replacedPeerPubs = _parseSecretList(keys::replacedPeerPubs, _readOptionalText(keys::replacedPeerPubs));
    peerSharedKid = _readText(keys::peerSharedKid);
    bindKeyKid = _readText(keys::bindKeyKid);
    bindKeyRetiredAt = _readInteger(keys::bindKeyRetiredAt);
    peerPubPinned = _readText(keys::peerPubPinned);
    identityPriv = secretText(keys::identityPriv);
    identityPub = _readText(keys::identityPub);
    peerIdentityPub = _readText(keys::peerIdentityPub);
    identityKeyChanged = _readFlag(keys::identityKeyChanged);
    peerKeyChanged = _readFlag(keys::peerKeyChanged);
    pairFpConfirmedFor = _readText(keys::pairFpConfirmedFor);
    coupleKeyExtras = _parseSecretList(keys::coupleExtras, secrets.value(keys::coupleExtras));
    // The store holds 64 bits and the field an int, so the value is limited before it is narrowed:
    // -5 becomes 0 and 5'000'000'000 becomes 2'147'483'647. The two unread counters below are
    // treated alike.
    coupleKeyVer = int(std::clamp<qint64>(_readInteger(keys::coupleKeyVer), 0, std::numeric_limits<int>::max()));
    coupleBookName = _readText(keys::coupleBookName);
    dirty = _readFlag(keys::dirty);
    // Whose changes made the document dirty is not kept: they may be held ones.
    _localChangesUnsent = dirty;
    lastBindCode = secretText(keys::lastBindCode);
    avatarPath = _readText(keys::avatarPath);
    keptKeysAccount = _readText(keys::keptKeysAccount);
    recoveryHash = _readText(keys::recoveryHash);
    cloudCodesLocked = _readFlag(keys::cloudCodesLocked);

    // No field takes this value, so it is removed at loading already instead of waiting for the
    // first save.
    _prefs.remove(keys::recoveryCodes);

    avatarData = _readText(keys::avatarData);
    partnerAvatar = _readText(keys::partnerAvatar);
    partnerEmail = _readText(keys::partnerEmail);
    partnerAvatarData = _readText(keys::partnerAvatarData);
    boundAt = _readInteger(keys::boundAt);
    partnerReadAt = _readInteger(keys::partnerReadAt);
    anniversary = _readText(keys::anniversary);

    partner = _loadJson();
    comments = _loadList<CoupleComment>(keys::comments, &CoupleComment::fromJson);
    messages = _loadList<CoupleMessage>(keys::messages, &CoupleMessage::fromJson);
    _loadMsgArchive();

    unseen = int(std::clamp<qint64>(_readInteger(keys::unseen), 0, std::numeric_limits<int>::max()));
    unreadMessages = int(std::clamp<qint64>(_readInteger(keys::unreadMessages), 0, std::numeric_limits<int>::max()));
    pendingUnlock = _readFlag(keys::pendingUnlock);
    restoreBlocked = _readFlag(keys::restoreBlocked);
    pushHeld = _readFlag(keys::pushHeld);
    unbindPending = _readFlag(keys::unbindPending);

    // Derived from the token, the account, the room and the partner's account, so it has to come
    // after all four are loaded.
    status = _resolveStatus();
    // A confirmation an earlier version stored named no check: it was for the keys of now.
    if (pairFpConfirmedFor.isEmpty() && _readFlag(keys::pairFpConfirmed))
        pairFpConfirmedFor = _pairCheck();
    // Must follow the last change that loading makes to the fields, including the confirmation
    // just above, and precede any save. Taken earlier, a form could differ from what the first
    // save computes, and the hold would be dropped although nothing new had happened.
    _fixHeldForms();
    // A sign-out that the keyring did not answer left the session's token and keys there; the
    // state names no account, so they go now, as that sign-out meant them to. A background entry
    // leaves them to the application, which may be signing in meanwhile.
    if (token && !accountId && keptKeysAccount.isEmpty() && !backgroundEngine()) {
        co_await _forgetAccount();
        if (!self)
            co_return;
        // Without a token its row yields nothing, so the save that follows removes the stored one
        // as well.
        token.reset();
        (void)co_await _persist();
        if (!self)
            co_return;
    }
    // A background entry gets neither the loop nor the store listener; the network watch below is
    // set up in both cases.
    if (isLoggedIn() && !backgroundEngine()) {
        _startLoop();
        _attachStoreListener();
    }
    _watchNetwork();
    notifyListeners();
}

// Saves the whole state. Secrets are written one at a time, each awaited, while preference writes
// are only queued and awaited at the end. The result is the first failure among the preference
// writes; a refused secret is not part of it and shows in secretStorageNotice() instead.
QCoro::Task<PrefsWriteResult> SyncService::_persist()
{
    if (_disposed)
        co_return PrefsWriteResult{};
    QPointer<SyncService> self(this);
    QList<QFuture<PrefsWriteResult>> writes;
    for (const PersistedKey& entry : persistedKeys()) {
        const Form form = entry.form(*this);
        if (_skipHeld(entry, form))
            continue;
        const QString key(entry.key);
        if (entry.secret) {
            std::optional<QString> value;
            // Rows marked secret must yield text: std::get throws if the form holds a number or a
            // flag.
            if (form)
                value = std::get<QString>(*form);
            co_await _persistSecret(entry.key, std::move(value));
            // Leaves the loop rather than the coroutine, so that the writes already queued are
            // still awaited and reported. From here on only local variables are used, since the
            // service may be gone.
            if (!self || _disposed)
                break;
        } else {
            writes.append(form ? _prefs.set(key, *form) : _prefs.remove(key));
        }
    }
    // The preferences store applies writes in call order; waiting once for all of them lets it
    // commit them together.
    PrefsWriteResult result;
    // Goes on after a failure, so that no write is still under way when the save returns; later
    // failures do not replace the first one.
    for (QFuture<PrefsWriteResult>& write : writes) {
        const PrefsWriteResult written = co_await qCoro(write).waitForFinished();
        if (result.ok() && !written.ok())
            result = written;
    }
    co_return result;
}

// Brings one secret in the secret store up to date; no value means it is removed. _secretsStored
// remembers what the store is known to hold: an entry with nothing in it means known to be absent,
// while a missing entry means not known, and then the store is asked.
QCoro::Task<void> SyncService::_persistSecret(QLatin1StringView key, std::optional<QString> value)
{
    const QString name(key);
    const auto known = _secretsStored.constFind(name);
    if (known != _secretsStored.cend() && *known == value)
        co_return;
    // Without a session bus every keyring call starts a helper process on this thread and fails
    // alike; a sync cycle saves once or twice, so after a refusal the keyring is asked again only
    // after a pause instead of stalling the window at each save.
    if (Clock::current().nowMs() < _secretsRetryAtMs) {
        _dropReplacedPlainSecret(name, value);
        co_return;
    }
    QPointer<SyncService> self(this);
    SecretStore& secrets = _secrets;
    // No co_await inside a conditional expression: g++ 12 destroys its temporaries twice.
    SecretWriteResult result;
    if (value)
        result = co_await secrets.write(name, *value);
    else
        result = co_await secrets.remove(name);
    if (!self)
        co_return;
    if (result.ok()) {
        // Only a confirmed write reaches this point, so the plain copy in the preferences is
        // removed when the secret store already has the value, and a crash in between leaves two
        // copies rather than none.
        _secretsStored.insert(name, value);
        _secretsRetryAtMs = 0;
        if (_prefs.contains(name))
            _prefs.remove(name);
        _setSecretsRemembered(true);
        co_return;
    }
    // After a failure it is unclear what the store holds. Forgetting the entry makes a save after
    // the pause try again even if the value has not changed.
    _secretsStored.remove(name);
    _secretsRetryAtMs = Clock::current().nowMs() + secretRetryPauseMs;
    qCDebug(lcSync).noquote() << u"secret store write failed key=%1 err=%2"_s.arg(name, result.error);
    _dropReplacedPlainSecret(name, value);
    _setSecretsRemembered(false);
}

void SyncService::_dropReplacedPlainSecret(const QString& name, const std::optional<QString>& value)
{
    // An old copy in the preferences is kept only while it still is the value in use, so that a
    // restart without a keyring neither loses the value nor brings back a replaced one.
    const std::optional<QString> legacy = legacySecret(_prefs, name);
    // With an old copy "A", a save of "A" keeps it, while a save of "B" or of nothing removes it.
    if (legacy && legacy != value)
        _prefs.remove(name);
}

// Returns the secret from the secret store, else the plain copy from the preferences, else
// nothing. Absent and unavailable are kept apart: an absent secret lets the plain copy move over,
// an unavailable store leaves that copy where it is, and without a copy the key is held so that
// the empty state does not erase a secret that could not be read.
QCoro::Task<std::optional<QString>> SyncService::_readSecret(QLatin1StringView key)
{
    const QString name(key);
    QPointer<SyncService> self(this);
    SecretStore& secrets = _secrets;
    const SecretRead read = co_await secrets.read(name);
    if (!self)
        co_return std::nullopt;
    const std::optional<QString> legacy = legacySecret(_prefs, name);
    if (read.hasValue()) {
        _secretsStored.insert(name, read.value);
        _setSecretsRemembered(true);
        if (_prefs.contains(name))
            _prefs.remove(name); // the protected copy wins over a plain one
        co_return read.value;
    }
    if (read.isAbsent()) {
        _setSecretsRemembered(true);
        if (!legacy) {
            _secretsStored.insert(name, std::nullopt);
            co_return std::nullopt;
        }
        // The plain copy is removed only once the write has succeeded. If it fails, the value is
        // still used for this run and gets no entry in _secretsStored, so for a key in the save
        // table a later save tries again.
        const SecretWriteResult moved = co_await secrets.write(name, *legacy);
        if (!self)
            co_return std::nullopt;
        if (moved.ok()) {
            _secretsStored.insert(name, legacy);
            _prefs.remove(name);
        } else {
            qCDebug(lcSync).noquote() << u"secret store write failed key=%1 err=%2"_s.arg(name, moved.error);
            _setSecretsRemembered(false);
        }
        co_return legacy;
    }
    // Said once per outage: without a keyring every key of a start fails alike.
    if (_secretsRemembered)
        qCDebug(lcSync).noquote() << u"secret store unavailable key=%1 err=%2"_s.arg(name, read.error);
    _setSecretsRemembered(false);
    if (legacy)
        co_return legacy;
    // Whatever the secret store holds stays there until this run has a value of its own.
    _hold(key);
    co_return std::nullopt;
}

// Reads a JSON list of texts; entries of other kinds are dropped. No text or an empty one is
// simply an empty list, whereas text that is not a JSON list also holds the key, so that saving
// the empty list does not remove it.
QStringList SyncService::_parseSecretList(QLatin1StringView key, const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        // Never copied to a file: the text is key material.
        qCDebug(lcSync).noquote() << u"stored value corrupt key=%1 err=%2"_s.arg(key, u"not a JSON list"_s);
        _hold(key);
        return {};
    }
    QStringList values;
    for (const QJsonValue& value : document.array()) {
        if (value.isString())
            values.append(value.toString());
    }
    return values;
}

// Keeps a stored id of at least 16 characters. Otherwise it draws 16 random bytes from the
// system's generator, which make 32 hexadecimal digits and so pass this check at the next start.
// The id is stored right here because it has no row in the save table.
QString SyncService::_ensureDeviceId(QString stored)
{
    if (stored.size() >= 16)
        return stored;
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString fresh = QString::fromLatin1(bytes.toHex());
    _prefs.setText(keys::deviceId, fresh);
    return fresh;
}

// The fallback serves both a missing and an unreadable value, but only the unreadable one is
// backed up and held; a missing one is simply written by the next save. The three readers below
// follow the same rule.
QString SyncService::_readText(QLatin1StringView key, const QString& fallback)
{
    const PrefsRead<QString> read = _prefs.text(key);
    if (read.isWrongType()) {
        _reportCorruptPrefs(key, storedText(_prefs, key), typeMismatch);
        _hold(key);
    }
    return read.valueOr(fallback);
}

// Has no fallback, so the caller sees nothing both for a missing and for an unreadable value; only
// the hold tells them apart.
std::optional<QString> SyncService::_readOptionalText(QLatin1StringView key)
{
    const PrefsRead<QString> read = _prefs.text(key);
    if (read.hasValue())
        return read.value();
    if (read.isWrongType()) {
        _reportCorruptPrefs(key, storedText(_prefs, key), typeMismatch);
        _hold(key);
    }
    return std::nullopt;
}

// Zero stands for a missing or unreadable number. The range is not checked here; callers that need
// a smaller type limit it themselves.
qint64 SyncService::_readInteger(QLatin1StringView key)
{
    const PrefsRead<qint64> read = _prefs.integer(key);
    if (read.isWrongType()) {
        _reportCorruptPrefs(key, storedText(_prefs, key), typeMismatch);
        _hold(key);
    }
    return read.valueOr(0);
}

bool SyncService::_readFlag(QLatin1StringView key)
{
    const PrefsRead<bool> read = _prefs.flag(key);
    if (read.isWrongType()) {
        _reportCorruptPrefs(key, storedText(_prefs, key), typeMismatch);
        _hold(key);
    }
    return read.valueOr(false);
}

// Loads a list of records and treats two kinds of damage differently. An entry that is not an
// object is dropped: [record, 5, record] gives two records, a backup of the text and no hold, so
// the next save writes the shortened list. An object the reader refuses gives up the whole list,
// which is then empty and held.
template <typename T>
QList<T> SyncService::_loadList(QLatin1StringView key, std::optional<T> (*reader)(const QJsonObject&))
{
    const PrefsRead<QString> stored = _prefs.text(key);
    if (stored.isAbsent())
        return {};
    const auto unreadable = [&](const QString& raw, const QString& error) {
        _reportCorruptPrefs(key, raw, error);
        _hold(key);
        return QList<T>();
    };
    if (stored.isWrongType())
        return unreadable(storedText(_prefs, key), typeMismatch);
    const QString& raw = stored.value();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return unreadable(raw, error.errorString());
    if (!document.isArray())
        return unreadable(raw, u"不是 JSON 列表"_s);
    const QJsonArray array = document.array();
    // Counted before reading, so that the text is backed up once however many entries are dropped.
    const auto objects = std::count_if(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (objects < array.size())
        _reportCorruptPrefs(key, raw, u"列表里有非对象条目"_s);
    QList<T> values;
    values.reserve(objects);
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            continue;
        std::optional<T> element = reader(value.toObject());
        // Records already read are discarded with the rest: a partial list would look complete to
        // the next save.
        if (!element)
            return unreadable(raw, u"条目无法读取"_s);
        values.append(std::move(*element));
    }
    return values;
}

// Loads the partner's record. A missing key means no partner and is not an error; a wrong kind,
// broken JSON, another JSON type or a refused record is backed up and held.
std::optional<PartnerData> SyncService::_loadJson()
{
    const QLatin1StringView key = keys::partner;
    const PrefsRead<QString> stored = _prefs.text(key);
    if (stored.isAbsent())
        return std::nullopt;
    const auto unreadable = [&](const QString& raw, const QString& error) {
        _reportCorruptPrefs(key, raw, error);
        _hold(key);
        return std::optional<PartnerData>();
    };
    if (stored.isWrongType())
        return unreadable(storedText(_prefs, key), typeMismatch);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.value().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return unreadable(stored.value(), error.errorString());
    if (!document.isObject())
        return unreadable(stored.value(), u"不是 JSON 对象"_s);
    std::optional<PartnerData> partnerData = PartnerData::fromJson(document.object());
    if (!partnerData)
        return unreadable(stored.value(), u"记录无法读取"_s);
    return partnerData;
}

// The log line names the key and the error but not the value. The raw text goes into a plain file,
// so this must not be called with key material; _parseSecretList() avoids it for that reason.
void SyncService::_reportCorruptPrefs(QLatin1StringView key, const QString& raw, const QString& error)
{
    qCDebug(lcSync).noquote() << u"stored value corrupt key=%1 err=%2; its raw text is backed up"_s.arg(key, error);
    _backupCorruptPrefs(key, raw);
}

void SyncService::_backupCorruptPrefs(QLatin1StringView key, const QString& raw)
{
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_.-]"_s);
    const QString folder = QDir(_supportDir).filePath(u"sync_corrupt"_s);
    // Characters that may not suit a file name become underscores: the key "a/b" saved at time 5
    // gives "a_b_5.json".
    const QString prefix = QString(key).replace(unsafe, u"_"_s) + u'_';
    const QByteArray bytes = raw.toUtf8();
    // A held value is found unreadable at every start; one copy of the same text is enough.
    for (const QFileInfo& earlier : QDir(folder).entryInfoList({prefix + u"*.json"_s}, QDir::Files)) {
        QFile copy(earlier.filePath());
        // The size is compared first, so only files of equal length are opened and read.
        if (earlier.size() == bytes.size() && copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes) {
            qCDebug(lcSync).noquote() << u"corrupt stored value backed up to: "_s
                                             + QDir::toNativeSeparators(earlier.filePath());
            return;
        }
    }
    const QString path = QDir::toNativeSeparators(
        QDir(folder).filePath(prefix + QString::number(Clock::current().nowMs()) + u".json"_s));
    // NewOnly makes opening fail if the file exists, so an earlier backup with the same time in
    // its name is not overwritten. The flush brings errors of the buffered write to light while
    // they can still be reported.
    QFile file(path);
    QString failure;
    if (!QDir().mkpath(folder))
        failure = u"无法创建文件夹 "_s + folder;
    else if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failure = file.errorString();
    else if (file.write(bytes) < 0 || !file.flush())
        failure = file.errorString();
    if (!failure.isEmpty()) {
        qCDebug(lcSync).noquote() << u"corrupt stored value could not be backed up: "_s + failure;
        return;
    }
    qCDebug(lcSync).noquote() << u"corrupt stored value backed up to: "_s + path;
}

// Records what each held key would be saved as right after loading. An unreadable lastSync loads
// as 0, so its form is the integer 0.
void SyncService::_fixHeldForms()
{
    for (const PersistedKey& entry : persistedKeys()) {
        if (_heldKeys.contains(entry.key))
            _heldForms.insert(entry.key, entry.form(*this));
    }
}

// Says whether a save should pass over this key. While the form equals the recorded one, the
// stored value stays untouched: with lastSync held at 0, saves of 0 are skipped, and the first
// other time is written. That ends the hold for good, so a later return to 0 is written too. A key
// without a recorded form is not skipped.
bool SyncService::_skipHeld(const PersistedKey& entry, const std::optional<PrefsValue>& form)
{
    const auto held = _heldForms.constFind(entry.key);
    if (held == _heldForms.cend())
        return false;
    if (*held == form)
        return true;
    _heldForms.remove(entry.key);
    _heldKeys.remove(entry.key);
    return false;
}

// Notifies only on a change, since a single start or save can call this once per secret. The
// signal goes out from within that read or save.
void SyncService::_setSecretsRemembered(bool remembered)
{
    if (remembered == _secretsRemembered)
        return;
    _secretsRemembered = remembered;
    notifyListeners();
}

QString SyncService::secretStorageNotice() const
{
    return _secretsRemembered ? QString() : u"无法使用系统密钥环，登录状态只在本次运行中有效，下次打开需要重新登录"_s;
}

// A room without a partner's account is waiting. If the token, the account or the room is missing,
// the status is unbound, even when a partner's account is still stored.
CoupleStatus SyncService::_resolveStatus() const
{
    if (!token || !accountId || !roomId)
        return CoupleStatus::unbound;
    return partnerAccountId ? CoupleStatus::bound : CoupleStatus::waiting;
}

QString SyncService::coupleStatusProperty() const
{
    // Has no default branch, so that the compiler can warn when a status is added without a text;
    // the return after it covers values outside the enumeration.
    switch (status) {
    case CoupleStatus::unbound: return u"unbound"_s;
    case CoupleStatus::waiting: return u"waiting"_s;
    case CoupleStatus::bound: return u"bound"_s;
    }
    return u"unbound"_s;
}

// Pending records are opened before the signal, so listeners already see them opened. After
// dispose() neither step happens.
void SyncService::notifyListeners()
{
    if (_disposed)
        return;
    // Every road a couple key comes in by ends here: an unlock, a restored key, a pairing.
    _openKeyPendingRecords();
    emit changed();
}

// Remembers which login the work began under. The epoch and the token are both kept, and a change
// in either makes the guard stale.
SyncService::SessionGuard::SessionGuard(SyncService& service)
    : _service(&service), _epoch(service._loginEpoch), _token(service.token)
{
}

bool SyncService::SessionGuard::stale() const
{
    return !_service || _service->_loginEpoch != _epoch || _service->token != _token;
}

// For work that has itself changed the session and goes on under the new one. It does not check
// that the service still exists, so the caller has to know that.
void SyncService::SessionGuard::renew()
{
    _epoch = _service->_loginEpoch;
    _token = _service->token;
}

// Returns false for a stale guard and then does not run the undo either, since the state now
// belongs to another session. Otherwise the undo runs before the error is set and announced, so
// listeners see the restored state together with the message.
bool SyncService::SessionGuard::reportFailure(const SyncException& failure, const std::function<void()>& undo) const
{
    if (stale())
        return false;
    if (undo)
        undo();
    _service->lastError = _service->_failureText(failure);
    _service->notifyListeners();
    return true;
}

// When the network is known to be up, the message that it is unavailable is replaced by one saying
// the server cannot be reached. The text is compared exactly, so its wording here has to match the
// place that creates it; other messages pass unchanged.
QString SyncService::_failureText(const SyncException& failure) const
{
    if (_networkUp && failure.kind() == SyncErrorKind::network && failure.message() == u"网络不可用"_s)
        return u"服务器无法访问"_s;
    return failure.message();
}

// Clears the last error, saves and notifies. False means the service went away during the save and
// the caller must not touch it. True does not say that the save succeeded, as its result is
// dropped.
QCoro::Task<bool> SyncService::_reportSuccess()
{
    QPointer<SyncService> self(this);
    lastError.reset();
    (void)co_await _persist();
    if (!self)
        co_return false;
    notifyListeners();
    co_return true;
}

// Ends all activity without deleting the object; a second call does nothing. The flag is set
// first, so saves and notifications started from now on return at once, and a save under way stops
// after the secret it is waiting for.
void SyncService::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _pollTimer.reset();
    _pushTimer.reset();
    disconnect(_connectivitySub);
    disconnect(_storeListener);
    // The null receiver and slot match every connection to changed(), so no listener outside is
    // called any more.
    disconnect(this, &SyncService::changed, nullptr, nullptr);
}

} // namespace veyra
