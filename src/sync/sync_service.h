#pragma once

#include "platform/prefs_value.h"
#include "sync/author_seal.h"
#include "sync/couple_event.h"
#include "sync/couple_models.h"
#include "sync/snapshot_codec.h"
#include "sync/sync_api.h"
#include "sync/sync_health.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veyra {

class AppStore;
class PrefsStore;
class SecretStore;

// How one sync cycle runs besides pushing or not.
struct SyncOptions {
    bool forceShort = false; // never ask the server to hold the reply
    bool manual = false;     // a person asked for it: carried into the busy retry, sent in a code's grace
    // Told once when the cycle ends: true exactly when its push reached the server and its full
    // reply was applied.
    std::function<void(bool)> onPushResult;
};

// What a restore found in the own cloud copy.
struct RestoreResult {
    // The envelope of the cloud journal that no local key opens; absent when it opened (or there
    // is none). The screens then ask for the recovery codes.
    std::optional<QString> lockedJournal;
    // The shared part did not open either: nothing was restored, and the whole restore is to be
    // repeated once the journal key is back.
    bool sharedLocked = false;
};

// How restoreFromCloud ended.
struct RestoreOutcome {
    enum class Kind {
        failed,      // nothing restored; lastError says why when it is the restore's own reason
        noCloudCopy, // the account has nothing in the cloud
        restored,    // `result` tells what the cloud copy held
    };
    Kind kind = Kind::failed;
    RestoreResult result;
};

// How unlockCloudJournal ended; nothing changed unless it unlocked.
enum class UnlockOutcome {
    unlocked,          // the key opens the journal of the account's current cloud copy
    unlockedHeldCopy,  // the server was out of reach; the key opens the journal held here
    wrongKey,          // the key opens neither the current cloud copy's journal nor the held one
    codesReplaced,     // the key opens only the held journal: the account's codes were made anew since
    cloudNotReachable, // the server was out of reach, and the key does not open the held journal
};

// The one long-lived sync, account and couple service. It owns the session, the keys and the
// couple state (everything below), and synchronises the AppStore, which it does not own.
//
// Operations that change what screens show end with notifyListeners(); screens bind to the
// properties, which all change with `changed`. State is saved under the "lm2_" preference keys;
// secrets (session token, private and symmetric keys) only ever go to the secret store.
class SyncService : public QObject {
    Q_OBJECT
    // Session
    Q_PROPERTY(bool loggedIn READ isLoggedIn NOTIFY changed)
    Q_PROPERTY(QString accountId READ accountIdProperty NOTIFY changed)
    Q_PROPERTY(QString username READ usernameProperty NOTIFY changed)
    Q_PROPERTY(QString name READ nameProperty NOTIFY changed)
    Q_PROPERTY(QString avatarPath READ avatarPathProperty NOTIFY changed)
    Q_PROPERTY(QString avatarData READ avatarDataProperty NOTIFY changed)
    // The message of the last failed operation; empty after success.
    Q_PROPERTY(QString lastError READ lastErrorProperty NOTIFY changed)
    // False while the secret store does not answer: sign-in and keys then last only for this run.
    Q_PROPERTY(bool secretsRemembered READ secretsRememberedProperty NOTIFY changed)
    // What to tell the user while secretsRemembered is false; empty otherwise.
    Q_PROPERTY(QString secretStorageNotice READ secretStorageNotice NOTIFY changed)
    // Couple
    // "unbound", "waiting" or "bound".
    Q_PROPERTY(QString coupleStatus READ coupleStatusProperty NOTIFY changed)
    Q_PROPERTY(QString myCode READ myCodeProperty NOTIFY changed)
    Q_PROPERTY(QString partnerName READ partnerNameProperty NOTIFY changed)
    Q_PROPERTY(QString partnerEmail READ partnerEmailProperty NOTIFY changed)
    // Local path of the cached partner avatar file.
    Q_PROPERTY(QString partnerAvatar READ partnerAvatarProperty NOTIFY changed)
    Q_PROPERTY(qint64 boundAt READ boundAtProperty NOTIFY changed)
    // Date key; empty when unset.
    Q_PROPERTY(QString anniversary READ anniversaryProperty NOTIFY changed)
    Q_PROPERTY(QString coupleBookName READ coupleBookNameProperty NOTIFY changed)
    Q_PROPERTY(qint64 partnerReadAt READ partnerReadAtProperty NOTIFY changed)
    Q_PROPERTY(bool pairFpConfirmed READ pairFpConfirmed NOTIFY changed)
    Q_PROPERTY(bool peerKeyChanged READ peerKeyChangedProperty NOTIFY changed)
    Q_PROPERTY(bool identityKeyChanged READ identityKeyChangedProperty NOTIFY changed)
    Q_PROPERTY(QString pairingFingerprint READ pairingFingerprint NOTIFY changed)
    Q_PROPERTY(QString safetyNumber READ safetyNumber NOTIFY changed)
    Q_PROPERTY(QString deviceVerifyCode READ deviceVerifyCode NOTIFY changed)
    // 0 with the bind-code key only, 2 once the agreed key exists.
    Q_PROPERTY(int coupleKeyVer READ coupleKeyVerProperty NOTIFY changed)
    // False until the agreed key is in use: the screens then say the pairing is not yet secured.
    Q_PROPERTY(bool pairingSecured READ pairingSecured NOTIFY changed)
    Q_PROPERTY(QString togetherSinceKey READ togetherSinceKey NOTIFY changed)
    Q_PROPERTY(int togetherDays READ togetherDays NOTIFY changed)
    Q_PROPERTY(int unseen READ unseenProperty NOTIFY changed)
    Q_PROPERTY(int unreadMessages READ unreadMessagesProperty NOTIFY changed)
    // Sync progress and locks
    Q_PROPERTY(qint64 lastSyncAt READ lastSyncAtProperty NOTIFY changed)
    Q_PROPERTY(qint64 backupAt READ backupAtProperty NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirtyProperty NOTIFY changed)
    // The cloud copy holds data this device cannot decrypt; pushing is held.
    Q_PROPERTY(bool pendingUnlock READ pendingUnlockProperty NOTIFY changed)
    // The cloud copy's shared part cannot be decrypted here; pushing is held.
    Q_PROPERTY(bool restoreBlocked READ restoreBlockedProperty NOTIFY changed)
    // The local document was reset: pushing is held until the person backs up or restores.
    Q_PROPERTY(bool pushHeld READ pushHeldProperty NOTIFY changed)
    Q_PROPERTY(bool hasRecoveryCodes READ hasRecoveryCodes NOTIFY changed)
    // A sync cycle or a restore is talking to the server.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    // The board shows only the newest messages; older ones are still on the server.
    Q_PROPERTY(bool messagesTruncated READ messagesTruncated NOTIFY changed)

public:
    static constexpr int maxComments = 1200; // newest first: the first ones are kept
    static constexpr int maxMessages = 2000; // oldest first: the last ones are kept

    // `supportDir` is the application-support folder; copies of unreadable stored values go to
    // its "sync_corrupt" folder. Nothing is read or started here.
    SyncService(AppStore& store, PrefsStore& prefs, SecretStore& secrets, QString supportDir,
                QObject* parent = nullptr);
    ~SyncService() override;

    // Loads the state from the preferences and the secret store, then notifies once.
    QCoro::Task<void> init();
    // Writes the whole state. Secrets that the secret store cannot take stay in memory for this
    // run. The result carries the first failed preference write; most callers drop it.
    QCoro::Task<PrefsWriteResult> _persist();
    // Emits `changed`, once what waited for a couple key that came in meanwhile is opened.
    void notifyListeners();
    // Ends the service: stops its timers and listeners and drops its observers; afterwards it
    // neither notifies nor saves.
    void dispose();

    [[nodiscard]] bool isLoggedIn() const { return token && accountId; }
    [[nodiscard]] bool isDisposed() const { return _disposed; }
    [[nodiscard]] bool secretsRemembered() const { return _secretsRemembered; }
    [[nodiscard]] QString secretStorageNotice() const;
    [[nodiscard]] bool hasRecoveryCodes() const { return !recoveryHash.isEmpty(); }
    // Something speaks against the partner's shared part shown being the partner's current one.
    // What the pairing sends under the bind-code key proves nothing yet, but it is not held against
    // the partner until the agreed key replaced it or the partner's identity failed.
    [[nodiscard]] bool partnerUnverified() const;
    [[nodiscard]] AppStore& appStore() const { return _store; }
    [[nodiscard]] PrefsStore& prefs() const { return _prefs; }

    // unbound without token, account or room; waiting without a partner; bound otherwise.
    [[nodiscard]] CoupleStatus _resolveStatus() const;

    // Set by the background entries before they create their engine: this process runs a
    // background engine, which starts no loop and writes no heartbeat.
    [[nodiscard]] static bool backgroundEngine();
    static void setBackgroundEngine(bool background);

    // How young the main engine's heartbeat ("lm2_main_beat") must be for it to count as alive.
    static constexpr qint64 mainEngineAliveMs = 45'000;
    [[nodiscard]] static bool mainEngineAlive(const PrefsStore& prefs);
    // Switches the periodic background alarm; this host has none, so it changes nothing.
    void _setAlarmEnabled(bool enabled);
    [[nodiscard]] bool isBusy() const { return _busy; }
    // The running cycle only waits in a long poll that the server holds; a person's action ends it.
    [[nodiscard]] bool isPollHeld() const;
    // A person's action can start now: no cycle runs, or the running one only holds a long poll.
    [[nodiscard]] bool acceptsActions() const { return !_busy || isPollHeld(); }
    [[nodiscard]] bool messagesTruncated() const { return _messagesTruncated; }
    // The home shell's foreground report and the message board's visibility, as the loop uses them.
    [[nodiscard]] bool isForeground() const { return _foreground; }
    [[nodiscard]] bool isBoardVisible() const { return _boardVisible; }

    // The list stored under the key, read element by element; an unreadable list is reported,
    // backed up and read as empty.
    template <typename T>
    [[nodiscard]] QList<T> _loadList(QLatin1StringView key, std::optional<T> (*reader)(const QJsonObject&));
    // The partner record stored under "lm2_partner"; absent when missing or unreadable.
    [[nodiscard]] std::optional<PartnerData> _loadJson();
    // Writes the debug line and copies the raw text to the "sync_corrupt" folder.
    void _reportCorruptPrefs(QLatin1StringView key, const QString& raw, const QString& error);
    // Writes the copy; a failure only writes a debug line.
    void _backupCorruptPrefs(QLatin1StringView key, const QString& raw);

    // ---- Account and session
    std::optional<QString> token;     // session token; absent when logged out
    std::optional<QString> accountId; // own account id; absent when logged out
    QString username;                 // sign-in name (an e-mail address)
    QString name = QStringLiteral("我");
    QString deviceId; // 32 lowercase hexadecimal characters
    QString avatarPath;
    QString avatarData; // data URL
    std::optional<QString> lastError;

    // ---- Couple state
    CoupleStatus status = CoupleStatus::unbound;
    std::optional<QString> roomId;
    std::optional<QString> myCode; // own bind code while waiting
    QString lastBindCode;          // the code last shown or entered
    std::optional<QString> partnerAccountId;
    QString partnerName = QStringLiteral("TA");
    QString partnerEmail;
    QString partnerAvatar;     // local path of the cached avatar file
    QString partnerAvatarData; // the data URL that was last cached
    std::optional<PartnerData> partner;
    qint64 boundAt = 0;
    QString anniversary;
    QString coupleBookName;
    qint64 partnerReadAt = 0;
    bool unbindPending = false;
    // The pairing check the person confirmed (_pairCheck() at the time); any device of the
    // account may have confirmed it.
    QString pairFpConfirmedFor;
    QList<CoupleComment> comments; // newest first
    QList<CoupleMessage> messages; // oldest first
    int unseen = 0;                // partner events not yet seen, the partner's board messages not among them
    int unreadMessages = 0;        // the partner's board messages not yet read
    bool hiddenToTray = false;
    std::function<void(const CoupleEvent&)> onCoupleEvent;

    // ---- Keys (base64 texts)
    QString journalKey;
    QString journalKeyPrev;
    QString coupleKey;
    QString coupleLegacyKey;
    QStringList coupleKeyExtras;
    int coupleKeyVer = 0;
    QString couplePriv;
    QString couplePub;
    qint64 couplePubAt = 0; // when the own couple key pair was made (ms); 0 when not known
    QString couplePeerPub;
    // The time the partner's identity signed for couplePeerPub's pair, and the partner keys it
    // replaced: a key never comes back unless the partner signed it later.
    qint64 peerPubAt = 0;
    QStringList replacedPeerPubs;
    QString peerPubPinned;
    bool peerKeyChanged = false;
    QString peerSharedKid;
    QString identityPriv;
    QString identityPub;
    QString peerIdentityPub;
    bool identityKeyChanged = false;
    QString recoveryHash;
    // The account's cloud copy named recovery codes sealed under a journal key this device does
    // not hold, and no copy or unlock since said otherwise: the account has codes, which new ones
    // made here would silently replace.
    bool cloudCodesLocked = false;

    // ---- Sync progress and locks
    qint64 lastSyncAt = 0;
    qint64 serverUpdatedAt = 0;
    qint64 backupAt = 0;
    bool dirty = false;
    bool pendingUnlock = false;
    bool restoreBlocked = false;
    bool pushHeld = false;

    // ---- Sync loop, pushes and health

    // Every interval of the loop; tests shorten them.
    SyncIntervals intervals;

    // One sync cycle: sends the snapshot when `push`, applies the reply. Never throws; failures
    // become lastError and the back-off.
    QCoro::Task<void> syncNow(bool push, SyncOptions options = {});
    QCoro::Task<void> retryNow();
    // (Re)starts the push debounce after a store change.
    void schedulePush();
    // The next store change is neither marked nor pushed.
    void suppressNextPush() { _suppressNext = true; }
    // For a reset of the local document: its changes are kept from the cloud copy, which stays as
    // it was until the person chooses: a manual backup makes it follow this device, a restore
    // brings it back here. Pulls go on meanwhile.
    void holdPushes();
    void setForeground(bool foreground);
    void setBoardVisible(bool visible);
    // Connectivity as the platform reports it: the connection kinds, offline when empty or all "none".
    void _onConnectivity(const QStringList& kinds);

    [[nodiscard]] SyncHealth health() const;
    [[nodiscard]] QString syncStatusLine() const;
    // The failure as the person is told it: on a working network, a connection that fails is the
    // server not answering, not the network.
    [[nodiscard]] QString _failureText(const SyncException& failure) const;
    // The step of the backup card, named as its button is, that lets what waits here go out: while
    // the own cloud copy is locked, not restored, kept as it was after a reset, or would be sealed
    // with a key no keyring keeps, nothing is pushed, the partner's view included. Empty otherwise.
    [[nodiscard]] QString heldBackStep() const;
    [[nodiscard]] static std::chrono::milliseconds pollInterval(bool boardVisible, int failures, bool foreground);
    [[nodiscard]] std::chrono::milliseconds nextInterval() const;

    void _startLoop();
    void _stopLoop();
    void _watchNetwork();
    void _onStoreChanged();
    void _attachStoreListener();
    void _detachStoreListener();
    // Writes the heartbeat at most every beatGapMs; never in a background engine.
    void _beat();

    // ---- Snapshots

    QCoro::Task<QString> getOrCreateJournalKey();
    QCoro::Task<void> _ensureIdentityKeyPair();
    // The snapshot of the document as compact JSON text, or nothing when the journal could not
    // be sealed.
    QCoro::Task<std::optional<QByteArray>> _encryptSnapshot();
    [[nodiscard]] static QString coupleKid(const QString& keyText) { return SnapshotCodec::coupleKid(keyText); }
    [[nodiscard]] std::optional<QString> _tryDecryptShared(const QString& envelope, bool allowOwnKey = false,
                                                           const QString& hint = {}) const;
    QCoro::Task<void> _mergeDeviceSnapshots(SyncReply reply);
    [[nodiscard]] SnapshotKeys _snapshotKeys() const;

    // ---- Replies

    // Brings the local state in line with a full "sync" reply.
    QCoro::Task<void> _applySyncResult(SyncReply sync, bool push);

    // ---- Account
    // Each operation that can fail on the server leaves its message in lastError and notifies.

    // Asks the server to mail a verification code to the address.
    QCoro::Task<bool> requestCode(QString typedUsername);
    // Sign-up with the mailed code; success shows in isLoggedIn().
    QCoro::Task<void> registerAccount(QString typedUsername, QString password, QString code, QString nickname);
    QCoro::Task<void> login(QString typedUsername, QString password);
    // The shared step of sign-up ("register") and sign-in ("login").
    QCoro::Task<void> _auth(QString action, QString typedUsername, QString password, QString code = {},
                            QString nickname = {});
    // Signs out and forgets the account's keys; the document stays. Always ends signed out.
    QCoro::Task<void> logout();
    // The silent sign-out after an expired login; the account's keys stay for the same account.
    QCoro::Task<void> _softLogout();
    // Wipes the couple state in memory and raises the login epoch; neither saves nor notifies.
    void _clearCoupleLocally(bool keepCoupleKey = false);
    QCoro::Task<void> setMyName(QString newName);
    QCoro::Task<bool> setAvatarPath(QString path);
    QCoro::Task<bool> pushAvatarFile(QString path);
    // Saves an avatar data URL from the server as "avatar_cloud.jpg"; failures change nothing.
    QCoro::Task<void> _storeDataUrlAsAvatar(QString dataUrl);
    // Empties the cached messages and comments; the server sends them again.
    QCoro::Task<void> clearLocalCache();
    // The couple state, identity and journal keys, avatar and locks of the account signing out;
    // the journal key in use stays under "lm2_journal_key_last".
    QCoro::Task<void> _forgetAccount();
    // Whether journal, identity or couple keys of some account are on this installation.
    [[nodiscard]] bool _holdsAccountKeys() const;
    // Removes the locked journal and the pending couple keys, in order, up to the first failure.
    QCoro::Task<void> _removeLockedState();

    // ---- Pairing
    // The server relays every key; only a partner key signed by the pinned identity key becomes
    // the key this device encrypts with.

    // The couple is on the agreed key of a partner whose identity key vouched for it; until then
    // the server could compute the bind-code key in use, and the screens say the pairing is not
    // yet secured.
    [[nodiscard]] bool pairingSecured() const;
    // The key id of the bind-code key: the server issued the code and knows both ids.
    QString bindKeyKid;
    // When the partner was first seen sealing with the agreed key (ms); 0 before. From then on the
    // bind-code key opens and vouches for no partner content (_partnerRing).
    qint64 bindKeyRetiredAt = 0;
    [[nodiscard]] bool _isBindKey(const QString& key) const;
    // Retires the bind-code key when the partner's snapshot, or a message or comment proven the
    // partner's, opened with the agreed key.
    void _notePartnerKey(const QString& key);
    // Derives the bind-code key once to learn its id, for a pairing made by an earlier version.
    QCoro::Task<void> _rememberBindKey();

    // Creates a room and an own bind code when signed in, not bound and without a code.
    QCoro::Task<void> ensureMyCode();
    // Joins the partner's room with the partner's bind code (trimmed, upper-cased).
    QCoro::Task<void> join(QString code);
    // Leaves the room; locally at once, on the server now or by _retryUnbind later.
    QCoro::Task<void> unbind();
    QCoro::Task<void> _retryUnbind();
    // Records that the user compared and confirmed the pairing fingerprint, for the partner keys
    // it was made of; the account's other devices learn it from the snapshot.
    QCoro::Task<void> confirmPairFingerprint();
    // The confirmation is for the room and the value shown now: a new partner key asks again.
    [[nodiscard]] bool pairFpConfirmed() const;
    // The room and the value the person compares (the safety number, else the fingerprint);
    // empty while there is nothing to compare.
    [[nodiscard]] QString _pairCheck() const;
    // Set on the server and kept only when it agrees; false while not bound or on failure.
    QCoro::Task<bool> setAnniversary(QString date);
    QCoro::Task<bool> setCoupleBookName(QString bookName);
    // The own milestones (false) and the partner's shared ones (true), ordered for the day.
    [[nodiscard]] QList<std::pair<Milestone, bool>> mergedMilestones(QDate day) const;
    // "XXXX-XXXX" from both couple public keys; empty until the partner's key is pinned.
    [[nodiscard]] QString pairingFingerprint() const;
    // From both identity keys; empty until the partner's is pinned.
    [[nodiscard]] QString safetyNumber() const;
    // The six digits both devices of a new pairing show.
    [[nodiscard]] QString deviceVerifyCode() const;
    [[nodiscard]] QString togetherSinceKey() const;
    [[nodiscard]] int togetherDays() const;

    QCoro::Task<void> _ensureCoupleKeyPair();
    // The bind-code key (version 1): PBKDF2 of the code, salted with both account ids.
    QCoro::Task<void> _deriveCoupleKey();
    // That key of the current code and ids; empty when they derive none, or when a sign-out or
    // unbind came during the derivation.
    QCoro::Task<QString> _bindCodeKey();
    // PBKDF2-HMAC-SHA256 as a key text, on a worker; empty on failure.
    static QCoro::Task<QString> pbkdf2Base64InIsolate(QString secret, QString salt, int iterations);
    // Iterations of the bind-code key; both partners must use the same count. Tests lower it.
    int legacyKeyIterations = 210'000;
    // Moves to the key agreed with the partner's couple public key (version 2).
    QCoro::Task<void> _upgradeToX25519Key(QString peerPub, bool peerVerified);
    [[nodiscard]] bool _isKnownCoupleKey(const QString& key) const;
    // Checks the partner's keys of a full reply, pins them and upgrades; true on an identity issue.
    QCoro::Task<bool> _checkPartnerKeys(QJsonObject reply);
    // Follows the key the partner's shared part was sealed with, given as the key of the ring
    // that opened it, never as the key id written beside it.
    QCoro::Task<void> _followPeerKey(QString openingKey);
    // The two key warnings: system notifications shown once per pinned key across the engines
    // of this installation.
    void _raisePeerKeyChangedOnce();
    void _raiseIdentityIssueOnce();
    // The identity signature over the own couple public key, sent as "pubKeySig"; empty when none.
    [[nodiscard]] QString _signMyPubKey() const;
    // The identity signature over the own couple public key and couplePubAt, sent as
    // "pubKeyAtSig" beside "pubKeyAt"; empty when either is missing. "pubKeySig" stays for
    // partners whose devices know only the bare signature.
    [[nodiscard]] QString _signMyPubKeyTime() const;
    QCoro::Task<void> _cachePartnerAvatar(QString dataUrl);
    // Whether this device's keys are the account's and may be named to the server: it holds the
    // journal key (made here or restored) and the account's cloud copy is not locked to it.
    [[nodiscard]] bool _sendsOwnKeys() const;
    // Whether the account's own cloud copy is locked to this device (an unlock or a restore is
    // still to come): the account's keys are then in that copy, not here.
    [[nodiscard]] bool _ownCopyLocked() const;
    // Whether this device may seal messages and comments with the couple key: while the
    // account's copy is locked to it, the key of the bind code is all it holds, which the
    // partner retires once the agreed key is in use.
    [[nodiscard]] bool _sealKeyReady() const;
    // The own key fields of a sync request ("pubKey", "identityPub" and their signatures).
    void _appendOwnKeys(SyncParams& params) const;

    // The account whose keys a silent sign-out kept ("lm2_keys_account"); another account
    // signing in on this installation never gets them.
    QString keptKeysAccount;

    // ---- The partner's shared part, comments and messages of a reply

    // Takes the partner's snapshot (when `partnerId` is given), the comments, the messages and the
    // paging of a full reply. The partner events it found, or nothing when the session changed
    // during one of its waits (the rest of the reply is then dropped).
    QCoro::Task<std::optional<QList<CoupleEvent>>> _applyPartnerPart(QJsonObject reply,
                                                                     std::optional<QString> partnerId, bool firstApply);
    // Adopts a newer partner snapshot (with its completion events) and takes the co-edits of any
    // snapshot not older than the adopted one; snapshots are ordered by their sealed time, never
    // by `updatedAt`, the server's. True when the snapshot was not older than the adopted one.
    bool _applyPartnerSnapshot(QJsonObject shared, qint64 updatedAt, const QString& partnerId, bool verified,
                               bool bindKeyOpened, const QJsonObject& reply, QList<CoupleEvent>& events);
    // Follows the couple key id the partner seals with, once a snapshot under that very key opened.
    QCoro::Task<void> _mirrorPeerSharedKid(QJsonObject wrapper, QString openedWith);
    // One pull cycle a little later, at most one waiting at a time.
    void _scheduleSnapshotRefetch();
    // Orders paging cursors by time, then by id; negative, zero or positive.
    [[nodiscard]] static int _compareCursorKeys(qint64 atA, const QString& idA, qint64 atB, const QString& idB);
    // Ids compare as numbers when both are canonical decimals that fit 64 bits, else by length
    // and then text.
    [[nodiscard]] static int _compareCursorIds(const QString& a, const QString& b);
    [[nodiscard]] static bool _isCanonicalCursorNumber(const QString& id);

    static constexpr int maxOlderPages = 20; // older pages asked for in a row

    // ---- Messages, comments and partner events

    // Sends a board message; `replyTo` names the message answered. False when nothing was sent.
    QCoro::Task<bool> sendMessage(QString text, std::optional<QString> replyTo = std::nullopt);
    // Withdraws an own message; it shows as recalled at once and comes back when the server refuses.
    QCoro::Task<bool> recallMessage(QString messageId);
    // Copies a message into the local archive; `senderName` is the partner's display name. False
    // when the longer archive could not be saved, and the message then stays out of it.
    QCoro::Task<bool> archiveMessage(CoupleMessage message, QString senderName);
    // Takes the message out of the local archive; false when the shorter archive could not be
    // saved, and the entry then stays.
    QCoro::Task<bool> unarchiveMessage(QString messageId);
    [[nodiscard]] bool isMessageArchived(const QString& messageId) const;
    // The local archive, newest first; never sent anywhere.
    [[nodiscard]] const QList<QJsonObject>& messageArchive() const { return _msgArchive; }
    // The id an archive entry is known by, on screen and to unarchiveMessage(): its text, a number
    // (an older or edited archive) as its digits, anything else as empty.
    [[nodiscard]] static QString archiveEntryId(const QJsonObject& entry);
    // The board was read.
    void markSeen();
    // The partner events were seen.
    void markEventsSeen();
    // Reacts to (with `emoji`) or comments on (with `text`) an item of the partner.
    QCoro::Task<void> addComment(QString displayTitle, QString targetId, QString targetKind,
                                 std::optional<QString> emoji = std::nullopt, QString text = {});
    // The own comments on one partner item, newest first.
    [[nodiscard]] QList<CoupleComment> myCommentsFor(const QString& targetId, const QString& targetKind) const;
    // Shows the event as a system notification unless some process of this installation showed
    // its key already; true when shown now.
    bool notifyCoupleEventOnce(const CoupleEvent& event, const std::optional<QString>& dedupKey = std::nullopt);
    // Where notifyCoupleEventOnce shows an event; the desktop's notifications when unset.
    std::function<void(const CoupleEvent& event, const QString& key)> showCoupleNotification;

    // What a message or comment shows when it was sealed and no couple key here opens it.
    static inline const QString undecryptableMessageText = QStringLiteral("[这条消息无法解密]");
    // What it shows while this device waits for the account's couple key (a second device before
    // its backup is unlocked): nothing speaks against it, and it opens once the key comes in.
    static inline const QString keyPendingMessageText
        = QStringLiteral("[共享密钥还没就绪，在「我的 → 云端备份」里解锁备份后可查看]");
    // A text that stands in for a sealed one this device did not open.
    [[nodiscard]] static bool _isUnopenedText(const QString& text)
    {
        return text == undecryptableMessageText || text == keyPendingMessageText;
    }
    static constexpr int maxArchivedMessages = 200;
    static constexpr qint64 notifiedMarkerLifetimeMs = 7'200'000;

    // A message or comment from the server as this device shows it, with `quiet` when it raises
    // no partner event. Its sealed text is opened with the partner ring (undecryptableMessageText
    // when none opens it), and its author is proven by the mark in its sealed texts (AuthorMark)
    // or by its author seal under the agreed key. "unverified" is set when nothing proves the
    // author and something speaks against it (see _openedRecord); such a record could be the
    // server's: it is marked and quiet. A proven record served at another time than its author
    // sent it is placed when it was sent, and is quiet too. Nothing when its seal does not match:
    // it is not its sender's at all. While the account's couple key is awaited here, a sealed
    // record no key opens shows keyPendingMessageText, quiet and unmarked. Whatever did not open is
    // kept as served and opened again under the next keys (_openKeyPendingRecords).
    struct OpenedRecord {
        QJsonObject json;
        bool quiet = false;
    };
    [[nodiscard]] std::optional<OpenedRecord> _openedMessage(QJsonObject message);
    [[nodiscard]] std::optional<OpenedRecord> _openedComment(QJsonObject comment);
    // How far the server's time of a record may stray from its author's sending time.
    static constexpr qint64 sentAtToleranceMs = 600'000;
    // The couple keys that open and vouch for partner content: the retired bind-code key is none.
    [[nodiscard]] QStringList _partnerRing() const;
    // Marks the key as notified; true when it was marked before (by any process).
    [[nodiscard]] bool _alreadyNotified(const QString& key);
    // Deletes the markers older than their lifetime; errors end it silently.
    static void _pruneNotified(const QString& folder);
    // The marker folder, created on first use; empty when it cannot be made.
    [[nodiscard]] QString _notifiedDir();
    void _loadMsgArchive();
    // False when the preferences store did not take the archive.
    QCoro::Task<bool> _saveMsgArchive();

    // ---- Journal key, backup, restore and recovery codes

    static constexpr int recoveryCodeCount = 16;
    static constexpr int recoveryCodeDigits = 4;

    // Makes 16 new codes, switches the journal key to the one derived from them and pushes the
    // document sealed under it. Throws SyncException (kind other) when it is refused or the push
    // did not happen; the old codes then stay valid.
    QCoro::Task<QStringList> generateRecoveryCodes();
    // Replaces the document by the own cloud copy.
    QCoro::Task<RestoreOutcome> restoreFromCloud();
    // Opens a locked cloud journal with the recovery codes or the base64 journal key the user
    // typed, and takes its entries where they are newer than the local ones. False, with nothing
    // changed, for a wrong key or codes.
    QCoro::Task<bool> unlockJournalWithKey(QString input, QString lockedEnvelope);
    // The same for the journal of the account's current cloud copy, which another device of the
    // account may have sealed under new codes since this one fetched the copy it holds: codes they
    // replaced open the held journal only and unlock nothing. The held journal is unlocked only
    // while the server is out of reach. The held envelope stays until one opens.
    QCoro::Task<UnlockOutcome> unlockCloudJournal(QString input, QString heldEnvelope);
    // The journal key in use at the last sign-out; empty when none or the secret store fails. A
    // copy an earlier version kept in the preferences moves to the secret store.
    QCoro::Task<QString> lastJournalKey();
    // The stored envelope of a cloud journal that no local key opens.
    [[nodiscard]] std::optional<QString> lockedJournalCipher() const;
    // One manual pushing cycle; true when a push took place.
    QCoro::Task<bool> backupNow();
    // Starts over with a new journal key and pushes the local document; the old cloud copy then
    // opens for nobody. True when a push took place.
    QCoro::Task<bool> rebuildCloudFromLocal();

    // The SHA-256 of the digits of the codes, as 64 lowercase hexadecimal digits.
    [[nodiscard]] static QString _hashCodes(const QString& codes);
    // The journal key text derived from the codes on a worker thread (on the calling thread when
    // the worker fails); nothing unless the codes hold exactly 64 digits.
    static QCoro::Task<std::optional<QString>> recoveryKeyBase64InIsolate(QString codes);
    // The own stored snapshot as a document object, with the markers "_lockedJournal",
    // "_coupleKeyEncPending", "_coupleKeyLegacyEncPending" and "_sharedLocked" where parts did
    // not open. Key material it recovers is taken and saved. Nothing when it cannot be read.
    QCoro::Task<std::optional<QJsonObject>> _decryptOwnSnapshot(QJsonObject snapshot);
    // The journal envelope's plaintext under the journal key or the previous one.
    [[nodiscard]] std::optional<QString> _tryDecryptJournal(const QString& envelope) const;

signals:
    void changed();
    // isBusy() turned; the round that held the server has ended when it reads false.
    void busyChanged();
    // A long poll that a person's action may end began to wait: acceptsActions() turned true.
    void pollHeldChanged();
    // The first change made while pushes are held back (heldBackStep): what to tell the person at
    // once, where the change was made.
    void changeHeldBack(const QString& notice);

protected:
    // ---- Loop state
    bool _busy = false;
    bool _disposed = false;
    bool _rerunAfterRound = false;
    bool _heldBackTold = false; // changeHeldBack said so since the last push or unheld change
    // A change made on this device has not gone out yet: what the line says is held back. Unlike
    // dirty, which the engine also sets to push again what it merged in from the account's copies.
    bool _localChangesUnsent = false;
    bool _takingIn = false; // the store takes in what other devices of the account sealed
    bool _sharedHeld = false;
    qint64 _lastSealedAt = 0; // the time sealed into the last snapshot
    // The shared envelope last sealed here or last opened as the cloud copy: served back, it is
    // known to open without opening it again.
    std::optional<SnapshotCodec::KnownEnvelope> _knownShared;
    int _failures = 0;
    bool _offline = false;
    bool _networkUp = false; // the platform reported a connection: a failed socket is the server's
    bool _boardVisible = false;
    bool _foreground = true;
    std::unique_ptr<QTimer> _pollTimer;
    std::unique_ptr<QTimer> _pushTimer;
    std::weak_ptr<EndableRequest> _heldPoll; // the running cycle's long poll
    QMetaObject::Connection _connectivitySub;
    QMetaObject::Connection _storeListener;
    std::optional<qint64> _pushPausedUntil; // ms since the epoch
    std::optional<qint64> _codeGraceUntil;  // ms since the epoch
    qint64 _roomRev = 0;
    // The journal key the last full reply was read with: the account's copies in a state read
    // under another key (before an unlock) may open now, so that state is asked for again.
    QString _fullStateJournalKey;
    qint64 _lastQuietSaveAt = 0;
    qint64 _lastBackupAt = 0;
    int _loginEpoch = 0;
    bool _restoring = false;
    bool _leavingRoom = false; // an unbind waits for the server's answer
    bool _suppressNext = false;
    bool _sessionExpiredHandled = false;
    bool _appliedOnce = false;
    qint64 _olderBeforeAt = 0;
    QString _olderBeforeId;
    int _olderPages = 0;
    bool _messagesTruncated = false;
    bool _snapshotsTruncated = false;
    bool _refetchScheduled = false;
    QList<QJsonObject> _msgArchive; // newest first
    QString _notifiedFolder;        // kept once made

private:
    [[nodiscard]] std::optional<OpenedRecord> _openedRecord(AuthorSeal::Kind kind, QJsonObject record);
    // No couple key here yet, or only one this device made itself while the account's backup,
    // which brings the account's keys, is locked or not restored.
    [[nodiscard]] bool _accountKeysAwaited() const;
    // Opens, in place, the held messages and comments that no key opened, once the keys changed;
    // true when any changed.
    bool _openKeyPendingRecords();
    // The records no key opened, as served, by "m:" or "c:" and their id, and the keys tried.
    QHash<QString, QJsonObject> _keyPending;
    QStringList _keyPendingRing;
    // Authors whose author seals the server was seen to keep: a record of theirs without one was
    // stripped of it.
    QSet<QString> _sealsKeptFor;

    // ---- Loop internals
    void _tick();
    void _tickBody();
    void _setBusy(bool busy);
    // Waits until no cycle or restore is under way; false when the service went away meanwhile.
    QCoro::Task<bool> _untilIdle();
    // Ends a held long poll, so that what the device has to send goes out now; with `rerun`, one
    // cycle follows as soon as the poll ended. False when no poll was held.
    bool _endHeldPoll(bool rerun);
    // Ends the running cycle's long poll, held or already ending; true when there is one, whose
    // cycle then ends at once.
    bool _endLongPoll();
    // As _untilIdle, ending a held long poll first: a person's action does not wait for it.
    QCoro::Task<bool> _takeTurn();
    // Gives the loop to the rerun that a round asked for, keeping busy() true in between, so that
    // whoever waits for the round waits for the rerun as well.
    void _endRound();
    void _armPushTimer(std::chrono::milliseconds delay, bool manual);
    [[nodiscard]] HealthInputs _healthInputs() const;
    // The parameters of a cycle's request; a pushed snapshot follows them (SnapshotCodec::wireParam).
    [[nodiscard]] SyncParams _syncParams(bool longPoll) const;
    QCoro::Task<void> _applyUnchanged(QJsonObject reply);
    // Ends a room that the server no longer reports: stops the loop, clears the couple state,
    // saves, and returns the event for the user.
    QCoro::Task<std::optional<CoupleEvent>> _endRoom();
    // Runs the loop of a room this device now takes part in and queues the greeting with the
    // device code; the shared part goes out with the next push.
    void _startRoomSync(CoupleEvent greeting, QList<CoupleEvent>& events);
    void _deliver(const QList<CoupleEvent>& events);
    // The session an awaited step set out in. Once the wait is over, stale() tells that the
    // service is gone or its session changed meanwhile (a sign-out, another sign-in, a room made,
    // joined or left): what the step brings back belongs to a state that no longer exists.
    class SessionGuard {
    public:
        explicit SessionGuard(SyncService& service);
        [[nodiscard]] bool gone() const { return !_service; }
        [[nodiscard]] bool stale() const;
        // The step began a session epoch of its own (the room it made or joined) and goes on in it.
        void renew();
        // Tells the screens why the awaited request failed: `undo` first puts back what was shown
        // ahead of the answer, then the failure's message becomes lastError. Nothing when the
        // session has ended, whose screens are gone, or the service with it: a failure path
        // reaches the service only through here. True when told.
        bool reportFailure(const SyncException& failure, const std::function<void()>& undo = {}) const;

    private:
        QPointer<SyncService> _service;
        int _epoch;
        std::optional<QString> _token;
    };
    // The request went through: its error goes, the state is saved and the screens are told.
    // False when the service went away while saving.
    QCoro::Task<bool> _reportSuccess();
    // Sends a room action ("createRoom", "joinRoom") with the token first and the name and the
    // couple public key last, the account's key pairs made first where missing. Nothing when the
    // session ended meanwhile.
    QCoro::Task<std::optional<QJsonObject>> _postRoomAction(QString action, SyncParams params);
    // Optimistic change of a couple setting, confirmed or rolled back by the server.
    QCoro::Task<bool> _setCoupleSetting(QString action, QString parameter, QString value, QString* field,
                                        QLatin1StringView replyKey);
    QCoro::Task<void> _saveAndPushKeyChange();
    // Raised by every store change that marks the document dirty: a push clears the mark only
    // when no change came after the one it carried.
    quint64 _changeSerial = 0;
    // Raised by every change of a room setting (the anniversary, the book name) made here: a reply
    // to a request sent before the change carries the room as it was and leaves those alone.
    quint64 _roomSettingsSerial = 0;
    quint64 _roomSettingsSerialAtSend = 0;

    // ---- Journal key internals
    // Takes the key material of the own cloud copy's private part that the journal key opens;
    // envelopes it cannot open yet go to `markers`. False when the service went away.
    QCoro::Task<bool> _recoverKeyMaterial(QJsonObject priv, QJsonObject* markers);
    // Writes the text under the key, or removes the key for empty text, and waits for it.
    QCoro::Task<void> _keepOrRemovePref(QLatin1StringView key, QString value);
    // Gives the restored document the local journal, with the cloud's entries only where newer.
    void _keepLocalJournal(AppData& restored) const;
    // Puts recovered entries into the store where they are newer than the local state.
    void _mergeRecoveredJournal(const Journal& recovered);
    // The couple keys that a snapshot of this account carries in its private part, as far as the
    // own journal keys open them.
    [[nodiscard]] QStringList _accountCoupleKeys(TapeObject snapshot) const;
    // The version that a snapshot of this account gives the couple key in use here; nothing when
    // it names another key or none.
    [[nodiscard]] std::optional<int> _accountKeyVersion(TapeObject snapshot) const;
    // The digest of the recovery codes that a snapshot of this account carries for the journal
    // key in use.
    [[nodiscard]] std::optional<QString> _accountRecoveryHash(TapeObject snapshot) const;
    // Takes in what the account's other devices sealed into their snapshots of the reply: their
    // couple keys join the key ring (a device that made its own couple key seals with a key the
    // others would not have), the version of the couple key in use here comes along, and so
    // does the digest of the codes when this device knows none. The journal key seals them all,
    // so they come from this account. Whether the cloud copy names codes under another journal
    // key is noted too. True when anything was learnt.
    bool _learnFromAccountSnapshots(const SyncReply& reply);
    // Whether the cloud copy names recovery codes under another journal key than this device's;
    // nothing when it cannot tell: codes that open here, or no codes in a copy that this device
    // may have pushed itself, say nothing of the codes another device of the account holds.
    [[nodiscard]] std::optional<bool> _cloudNamesOtherCodes(TapeObject cloud) const;
    // Takes the pairing confirmation that a snapshot of this account carries for the pairing
    // check this device makes now; once the partner's keys of the reply are pinned. The caller
    // saves it.
    void _learnPairConfirmation(const SyncReply& reply);
    // The server's whole state of the own account, asked without a cursor or a snapshot; nothing
    // when the answer is no object or belongs to a session that ended while it was asked.
    QCoro::Task<std::optional<SyncReply>> _fetchOwnState();
    // The envelopes of the own cloud copy that the journal key opens; each empty when the copy
    // holds none.
    struct CloudEnvelopes {
        QString journal;
        QString coupleKey;
        QString coupleLegacyKey;
    };
    // The own cloud copy's envelopes, asked of the server: nothing when it could not be asked.
    QCoro::Task<std::optional<CloudEnvelopes>> _fetchCloudEnvelopes();
    // Keeps a locked cloud copy's couple-key envelopes for the unlock that opens them, in place of
    // those of an older copy.
    void _holdCoupleKeyEnvelopes(const CloudEnvelopes& copy);
    // Whether the own cloud copy holds journal entries, asked of the server; nothing when it
    // cannot tell.
    QCoro::Task<std::optional<bool>> _cloudHoldsJournal();
    // The journal key that an unlock's input stands for: derived from recovery codes, or the
    // base64 key itself with white space removed; nothing when codes cannot be derived.
    static QCoro::Task<std::optional<QString>> _unlockKeyOf(QString input);
    // unlockJournalWithKey once the key is known; `codes` is the input when it was codes.
    QCoro::Task<bool> _unlockWithKey(QString key, QString codes, QString lockedEnvelope);
    // Takes the key that opened a locked cloud journal, the couple keys it opens of those held,
    // and the journal's entries where they are newer; false only when the service went away.
    QCoro::Task<bool> _takeUnlockedJournal(QString key, QString codes, Journal recovered);
    // One manual pushing cycle; true when its push reached the server and the reply was applied.
    // The cycle's own report, not the backup time: a reply that ends a room, as every full reply
    // of an unpaired account does, leaves the backup time alone.
    QCoro::Task<bool> _pushCycle();

    struct PersistedKey;
    [[nodiscard]] static const QList<PersistedKey>& persistedKeys();

    // Typed reads for init: a value of another kind is reported, backed up and held.
    [[nodiscard]] QString _readText(QLatin1StringView key, const QString& fallback = {});
    [[nodiscard]] std::optional<QString> _readOptionalText(QLatin1StringView key);
    [[nodiscard]] qint64 _readInteger(QLatin1StringView key);
    [[nodiscard]] bool _readFlag(QLatin1StringView key);
    // A secret from the secret store; a copy left in the preferences store moves there.
    QCoro::Task<std::optional<QString>> _readSecret(QLatin1StringView key);
    // The key list kept as a JSON list of texts in the secret store.
    [[nodiscard]] QStringList _parseSecretList(QLatin1StringView key, const std::optional<QString>& text);
    [[nodiscard]] QString _ensureDeviceId(QString stored);

    // A stored value that could not be read is held: saves leave it in place until the field
    // has a value of its own, so a default never replaces data that is still recoverable.
    void _hold(QLatin1StringView key) { _heldKeys.insert(key); }
    void _fixHeldForms();
    [[nodiscard]] bool _skipHeld(const PersistedKey& entry, const std::optional<PrefsValue>& form);
    QCoro::Task<void> _persistSecret(QLatin1StringView key, std::optional<QString> value);
    void _dropReplacedPlainSecret(const QString& name, const std::optional<QString>& value);
    void _setSecretsRemembered(bool remembered);

    // Property readers
    [[nodiscard]] QString accountIdProperty() const { return accountId.value_or(QString()); }
    [[nodiscard]] QString usernameProperty() const { return username; }
    [[nodiscard]] QString nameProperty() const { return name; }
    [[nodiscard]] QString avatarPathProperty() const { return avatarPath; }
    [[nodiscard]] QString avatarDataProperty() const { return avatarData; }
    [[nodiscard]] QString lastErrorProperty() const { return lastError.value_or(QString()); }
    [[nodiscard]] bool secretsRememberedProperty() const { return _secretsRemembered; }
    [[nodiscard]] QString coupleStatusProperty() const;
    [[nodiscard]] QString myCodeProperty() const { return myCode.value_or(QString()); }
    [[nodiscard]] QString partnerNameProperty() const { return partnerName; }
    [[nodiscard]] QString partnerEmailProperty() const { return partnerEmail; }
    [[nodiscard]] QString partnerAvatarProperty() const { return partnerAvatar; }
    [[nodiscard]] qint64 boundAtProperty() const { return boundAt; }
    [[nodiscard]] QString anniversaryProperty() const { return anniversary; }
    [[nodiscard]] QString coupleBookNameProperty() const { return coupleBookName; }
    [[nodiscard]] qint64 partnerReadAtProperty() const { return partnerReadAt; }
    [[nodiscard]] bool peerKeyChangedProperty() const { return peerKeyChanged; }
    [[nodiscard]] bool identityKeyChangedProperty() const { return identityKeyChanged; }
    [[nodiscard]] int coupleKeyVerProperty() const { return coupleKeyVer; }
    [[nodiscard]] int unseenProperty() const { return unseen; }
    [[nodiscard]] int unreadMessagesProperty() const { return unreadMessages; }
    [[nodiscard]] qint64 lastSyncAtProperty() const { return lastSyncAt; }
    [[nodiscard]] qint64 backupAtProperty() const { return backupAt; }
    [[nodiscard]] bool dirtyProperty() const { return dirty; }
    [[nodiscard]] bool pendingUnlockProperty() const { return pendingUnlock; }
    [[nodiscard]] bool restoreBlockedProperty() const { return restoreBlocked; }
    [[nodiscard]] bool pushHeldProperty() const { return pushHeld; }

    AppStore& _store;
    PrefsStore& _prefs;
    SecretStore& _secrets;
    QString _supportDir;
    bool _secretsRemembered = true;
    // Keys whose stored value could not be read, with what a save would have written for the
    // default that replaced it.
    QSet<QString> _heldKeys;
    QHash<QString, std::optional<PrefsValue>> _heldForms;
    // What the secret store is known to hold, so a save does not rewrite an unchanged secret.
    QHash<QString, std::optional<QString>> _secretsStored;
    // After a refused write the keyring is left alone until then (milliseconds since the epoch).
    qint64 _secretsRetryAtMs = 0;
};

} // namespace veyra
