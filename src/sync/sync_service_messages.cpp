// The message board and the comments on partner items, the local message archive, and partner
// events shown once as system notifications, even across the processes of one installation.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "sync/author_mark.h"
#include "platform/prefs_store.h"
#include "sync/notify.h"
#include "platform/prefs_keys.h"
#include "util/clock.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString noKeyForMessage = u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份，或重新登录后再发"_s;
const QString noKeyForComment = u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份后再评价"_s;
const QString sealFailed = u"加密失败，这次没有发出"_s;
const QString recalledText = u"撤回了一条消息"_s;

// The server stores what is sent before it answers: a cycle may bring the record in meanwhile.
template <typename Record>
bool holdsRecord(const QList<Record>& records, const QString& id)
{
    return std::any_of(records.cbegin(), records.cend(), [&](const Record& record) { return record.id == id; });
}

// Empty text comes back as empty text and does not count as a failure. The flag is set on failure
// but not cleared on success, so a caller can start it at false, pass it through several calls and
// test it once at the end.
QString sealOrEmpty(const QString& key, const QString& text, const AuthorMark::Claim& claim, qint64 sentAt,
                    bool& failed)
{
    if (text.isEmpty())
        return {};
    CryptoResult<QString> envelope = AuthorMark::seal(key, text, claim, sentAt);
    if (!envelope) {
        failed = true;
        return {};
    }
    return envelope.value();
}

} // namespace

QCoro::Task<bool> SyncService::sendMessage(QString text, std::optional<QString> replyTo)
{
    const QString trimmed = text.trimmed();
    // Past this check token and accountId are dereferenced without another test, so it has to stay
    // ahead of the sealing and the request.
    if (trimmed.isEmpty() || status != CoupleStatus::bound || !token || !accountId)
        co_return false;
    // A key that exists is not enough: while this account's own cloud copy is locked, the
    // bind-code key does not count as ready. Nothing is sent in plain text instead; the caller
    // gets false and the reason is in lastError.
    if (!_sealKeyReady()) {
        lastError = noKeyForMessage;
        notifyListeners();
        co_return false;
    }
    // An empty reply id counts as no reply. The same decision shapes the envelope's record, the
    // request and the sealed fields, which have to agree on whether replyTo is there.
    const bool answers = replyTo && !replyTo->isEmpty();
    // Read once, because this one time goes into the envelope, the request and the author seal.
    // Separate clock reads could differ between them.
    const qint64 sentAt = Clock::current().nowMs();
    const CryptoResult<QString> envelope
        = AuthorMark::seal(coupleKey, trimmed,
                           {.kind = AuthorSeal::Kind::message,
                            .member = "text"_L1,
                            .author = *accountId,
                            .record = answers ? QJsonObject{{u"replyTo"_s, *replyTo}} : QJsonObject{}},
                           sentAt);
    if (!envelope) {
        lastError = sealFailed;
        notifyListeners();
        co_return false;
    }
    SyncParams params{{u"token"_s, *token},
                      {u"text"_s, envelope.value()},
                      {u"enc"_s, true},
                      {QString(AuthorSeal::sentAtMember), sentAt}};
    // The author seal is made over these fields, so they must carry the same values as the
    // request: the encrypted envelope rather than the typed text, the time, and replyTo when there
    // is one. A field added to one side has to be considered for the other.
    QJsonObject sent{{u"text"_s, envelope.value()}, {AuthorSeal::sentAtMember, sentAt}};
    if (answers) {
        params.append({u"replyTo"_s, *replyTo});
        sent.insert(u"replyTo"_s, *replyTo);
    }
    params.append(
        {QString(AuthorSeal::member), AuthorSeal::make(AuthorSeal::Kind::message, sent, *accountId, coupleKey)});

    // Taken before the request leaves, so that the check after the await can tell whether the
    // answer still belongs to the session that asked. A stale answer changes nothing on the board.
    const SessionGuard session(*this);
    try {
        const QJsonValue result = co_await SyncApi::post(u"sendMessage"_s, std::move(params));
        if (session.stale())
            co_return false;
        const QJsonValue reply = result.toObject().value("message"_L1);
        if (!reply.isObject())
            co_return false;
        // The message shown is built from the server's record, opened like any other, and not from
        // the typed text. If it does not open or parse, the result is false without a lastError,
        // although the request itself went through.
        const std::optional<OpenedRecord> opened = _openedMessage(reply.toObject());
        std::optional<CoupleMessage> message = opened ? CoupleMessage::fromJson(opened->json) : std::nullopt;
        if (!message)
            co_return false;
        if (!holdsRecord(messages, message->id))
            messages.append(std::move(*message));
        co_return co_await _reportSuccess();
    } catch (const SyncException& failure) {
        session.reportFailure(failure);
        co_return false;
    }
}

QCoro::Task<bool> SyncService::recallMessage(QString messageId)
{
    const auto found = std::find_if(messages.cbegin(), messages.cend(),
                                    [&](const CoupleMessage& message) { return message.id == messageId; });
    // Recalling applies to this account's own messages that are on the board, are not system
    // messages and have not been recalled yet. A second recall of the same message therefore ends
    // here without a request.
    if (found == messages.cend() || !accountId || !token || found->byAccountId != *accountId || found->isSystem()
        || found->kind == "deleted"_L1)
        co_return false;
    // Both the copy and the index are taken before the list is written to: the write below
    // replaces the record the iterator points at, and the copy is what a failed request puts back.
    const CoupleMessage original = *found;
    const qsizetype index = found - messages.cbegin();
    // The placeholder appears before the server has answered. It keeps the id, author and time, so
    // the message holds its place and can be found again by id if the request fails.
    messages[index] = CoupleMessage{.id = original.id,
                                    .byAccountId = original.byAccountId,
                                    .kind = u"deleted"_s,
                                    .text = recalledText,
                                    .createdAt = original.createdAt};
    notifyListeners();

    SyncParams params{{u"token"_s, *token}, {u"messageId"_s, messageId}};
    const SessionGuard session(*this);
    try {
        (void)co_await SyncApi::post(u"deleteMessage"_s, std::move(params));
        if (session.stale())
            co_return false;
        lastError.reset();
        // A recalled message leaves the local archive as well. The outcome of that write is
        // ignored: the server has already deleted the message, so the recall counts as done.
        if (isMessageArchived(messageId)) {
            (void)co_await unarchiveMessage(messageId);
            if (session.gone())
                co_return false;
        }
        (void)co_await _persist();
        co_return true;
    } catch (const SyncException& failure) {
        // The message still exists on the server: the board shows it again.
        session.reportFailure(failure, [&] {
            // Searched again by id, since the list may have changed while the request was under
            // way and the old index may point at another message. If the message is no longer
            // there, nothing is put back.
            for (CoupleMessage& message : messages) {
                if (message.id == messageId) {
                    message = original;
                    break;
                }
            }
        });
        co_return false;
    }
}

QCoro::Task<bool> SyncService::archiveMessage(CoupleMessage message, QString senderName)
{
    // An id that is already archived counts as success without a write, which keeps a repeated tap
    // from storing the message twice.
    if (isMessageArchived(message.id))
        co_return true;
    // Taken before the new entry goes in and before saving trims the list, so a rollback also
    // brings back an old entry that the trim cut off.
    const QList<QJsonObject> before = _msgArchive;
    // A message marked unverified may name this account as its author without proof, so it is
    // archived under the sender name passed in and not as one's own.
    const bool own = accountId && message.byAccountId == *accountId && !message.unverified;
    // New entries go to the front. The trim in _saveMsgArchive cuts from the back and relies on
    // this order to drop the entries archived longest ago.
    _msgArchive.prepend(QJsonObject{
        {u"id"_s, message.id},
        {u"byAccountId"_s, message.byAccountId},
        {u"sender"_s, own ? u"我"_s : senderName},
        {u"text"_s, message.text},
        {u"createdAt"_s, message.createdAt},
        {u"archivedAt"_s, Clock::current().nowMs()},
    });
    // The service can be destroyed while the write is under way. The pointer is then null, and the
    // coroutine returns the result without touching a member.
    QPointer<SyncService> self(this);
    const bool saved = co_await _saveMsgArchive();
    if (!self)
        co_return saved;
    // What is not stored would be gone at the next start: the archive on screen shows the stored one.
    if (!saved)
        _msgArchive = before;
    notifyListeners();
    co_return saved;
}

QCoro::Task<bool> SyncService::unarchiveMessage(QString messageId)
{
    const QList<QJsonObject> before = _msgArchive;
    // Removes every entry with this id, comparing through archiveEntryId so that ids stored as
    // numbers match too. With no match the unchanged list is still written and the listeners are
    // told.
    _msgArchive.removeIf([&](const QJsonObject& entry) { return archiveEntryId(entry) == messageId; });
    QPointer<SyncService> self(this);
    const bool saved = co_await _saveMsgArchive();
    if (!self)
        co_return saved;
    // The stored archive still holds the entry; so does the one on screen.
    if (!saved)
        _msgArchive = before;
    notifyListeners();
    co_return saved;
}

bool SyncService::isMessageArchived(const QString& messageId) const
{
    return std::any_of(_msgArchive.cbegin(), _msgArchive.cend(),
                       [&](const QJsonObject& entry) { return archiveEntryId(entry) == messageId; });
}

QString SyncService::archiveEntryId(const QJsonObject& entry)
{
    const QJsonValue id = entry.value("id"_L1);
    // An entry may hold its id as a JSON number; 42 becomes "42" here and so matches the text id
    // "42". An id that is missing, or neither number nor text, gives an empty string.
    if (id.isDouble())
        return QString::number(id.toDouble(), 'g', QLocale::FloatingPointShortest);
    return id.toString();
}

QCoro::Task<bool> SyncService::_saveMsgArchive()
{
    // Trims the list in memory as well as what is written, so both hold the same entries. With the
    // newest in front, the oldest fall away.
    if (_msgArchive.size() > maxArchivedMessages)
        _msgArchive.resize(maxArchivedMessages);
    QJsonArray list;
    for (const QJsonObject& entry : std::as_const(_msgArchive))
        list.append(entry);
    const QString text = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    QFuture<PrefsWriteResult> write = _prefs.setText(QString(prefsKeys::msgArchive), text);
    // No member is used after this await; the callers check for themselves whether the service
    // still exists, and undo their change when the result is false.
    const PrefsWriteResult written = co_await qCoro(write).waitForFinished();
    if (!written.ok())
        qCDebug(lcSync).noquote() << u"message archive not saved: "_s + written.error;
    co_return written.ok();
}

void SyncService::_loadMsgArchive()
{
    _msgArchive.clear();
    const QString key(prefsKeys::msgArchive);
    const PrefsRead<QString> stored = _prefs.text(key);
    QString error;
    QString raw;
    // A value of the wrong type leaves raw empty. The end of the method uses that to choose
    // between a log line and the corruption report, which needs the stored text.
    if (stored.isWrongType()) {
        error = u"归档不是文本"_s;
    } else {
        raw = stored.valueOr(QString());
        if (raw.isEmpty())
            return;
        const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8());
        if (!document.isArray()) {
            error = u"归档不是 JSON 列表"_s;
        } else {
            const QJsonArray list = document.array();
            for (const QJsonValue& element : list) {
                // One bad element does not cost the whole archive. Of five elements with one plain
                // string among them, four are kept, and the differing sizes trigger the report
                // with the full original text.
                if (element.isObject())
                    _msgArchive.append(element.toObject());
            }
            if (_msgArchive.size() != list.size())
                _reportCorruptPrefs(prefsKeys::msgArchive, raw, u"归档列表里有非对象条目"_s);
            // Leaves before the failure path below, which would clear the entries just loaded.
            return;
        }
    }
    _msgArchive.clear();
    if (!raw.isEmpty())
        _reportCorruptPrefs(prefsKeys::msgArchive, raw, error);
    else
        qCDebug(lcSync).noquote() << u"message archive unreadable: "_s + error;
}

void SyncService::markSeen()
{
    if (unseen == 0 && unreadMessages == 0)
        return;
    unseen = 0;
    unreadMessages = 0;
    notifyListeners();
    if (status != CoupleStatus::bound)
        return;
    // A running cycle carries the old counters; one more cycle tells the server the board was read.
    _rerunAfterRound = _busy;
    (void)syncNow(dirty, {.forceShort = true});
}

void SyncService::markEventsSeen()
{
    // Clears the event counter alone: unread messages stay counted, and unlike markSeen this saves
    // locally without starting a cycle.
    if (unseen == 0)
        return;
    unseen = 0;
    notifyListeners();
    (void)_persist();
}

QCoro::Task<void> SyncService::addComment(QString displayTitle, QString targetId, QString targetKind,
                                          std::optional<QString> emoji, QString text)
{
    if (status != CoupleStatus::bound || !token || !accountId)
        co_return;
    const bool hasKey = _sealKeyReady();
    // Without a usable key a reaction may still go out, but written text may not. The title of
    // such a reaction is sent empty, since the sealing lambda below returns an empty string when
    // there is no key.
    if (!hasKey && !text.isEmpty()) {
        lastError = noKeyForComment;
        notifyListeners();
        co_return;
    }
    SyncParams params{
        {u"token"_s, *token},
        {u"targetOwnerAccountId"_s, partnerAccountId.value_or(QString())},
        {u"targetId"_s, targetId},
        {u"targetKind"_s, targetKind},
        {u"kind"_s, emoji ? u"emoji"_s : u"text"_s},
    };
    if (emoji)
        params.append({u"emoji"_s, *emoji});
    params.append({u"enc"_s, hasKey});
    QJsonObject fields;
    // A snapshot of the request so far: target, kind, emoji and the enc flag. Both envelopes are
    // sealed against it, so it has to be complete before the first one is made and cannot contain
    // the envelopes themselves.
    for (const auto& [name, value] : std::as_const(params))
        fields.insert(name, value);
    const qint64 sentAt = Clock::current().nowMs();
    const auto sealed = [&](const QString& plaintext, QLatin1StringView member, bool& failed) {
        const AuthorMark::Claim claim{
            .kind = AuthorSeal::Kind::comment, .member = member, .author = *accountId, .record = fields};
        return hasKey ? sealOrEmpty(coupleKey, plaintext, claim, sentAt, failed) : QString();
    };
    // Shared by both calls: if either the text or the title fails to seal, nothing is sent.
    bool sealingFailed = false;
    const QString sealedText = sealed(text, "text"_L1, sealingFailed);
    const QString sealedTitle = sealed(displayTitle, "displayTitle"_L1, sealingFailed);
    if (sealingFailed) {
        lastError = sealFailed;
        notifyListeners();
        co_return;
    }
    params.append({u"text"_s, sealedText});
    params.append({u"displayTitle"_s, sealedTitle});
    if (hasKey) {
        params.append({QString(AuthorSeal::sentAtMember), sentAt});
        // A reaction has no text of its own: the seal is what proves who reacted.
        QJsonObject sent;
        // Built again from the request, which by now also holds both envelopes and the time.
        // Whatever is appended after this loop is outside the author seal, as the seal itself has
        // to be.
        for (const auto& [name, value] : std::as_const(params))
            sent.insert(name, value);
        params.append(
            {QString(AuthorSeal::member), AuthorSeal::make(AuthorSeal::Kind::comment, sent, *accountId, coupleKey)});
    }

    const SessionGuard session(*this);
    try {
        const QJsonValue result = co_await SyncApi::post(u"addComment"_s, std::move(params));
        if (session.stale())
            co_return;
        const QJsonValue reply = result.toObject().value("comment"_L1);
        if (!reply.isObject())
            co_return;
        const std::optional<OpenedRecord> opened = _openedComment(reply.toObject());
        std::optional<CoupleComment> comment = opened ? CoupleComment::fromJson(opened->json) : std::nullopt;
        if (!comment)
            co_return;
        // Comments are added at the front, whereas sendMessage adds messages at the end.
        if (!holdsRecord(comments, comment->id))
            comments.prepend(std::move(*comment));
        (void)co_await _reportSuccess();
    } catch (const SyncException& failure) {
        session.reportFailure(failure);
    }
}

QList<CoupleComment> SyncService::myCommentsFor(const QString& targetId, const QString& targetKind) const
{
    QList<CoupleComment> own;
    if (!accountId)
        return own;
    for (const CoupleComment& comment : comments) {
        // A missing partner id is compared as an empty owner, the same fallback addComment uses
        // when it names the owner in its request.
        if (comment.byAccountId == *accountId && comment.targetOwnerAccountId == partnerAccountId.value_or(QString())
            && comment.targetId == targetId && comment.targetKind == targetKind)
            own.append(comment);
    }
    return own;
}

bool SyncService::notifyCoupleEventOnce(const CoupleEvent& event, const std::optional<QString>& dedupKey)
{
    // The event's own key wins; dedupKey is used when the event has none, and notificationKey()
    // decides when neither is given.
    const QString key = !event.key && dedupKey ? *dedupKey : event.notificationKey();
    // This is more than a question: the first call for a key also creates its marker. Asking
    // beforehand elsewhere would use up the key, and the notification would then not be shown
    // here.
    if (_alreadyNotified(key))
        return false;
    if (showCoupleNotification)
        showCoupleNotification(event, key);
    else if (event.isMessage)
        Notify::instance().showCoupleMessage(event.title, event.body, key);
    else
        Notify::instance().showCoupleEvent(event.title, event.body, key);
    return true;
}

QString SyncService::_notifiedDir()
{
    // The remembered folder is checked on each call, because it can be deleted while the program
    // runs; it is then created again below.
    if (!_notifiedFolder.isEmpty() && QFileInfo(_notifiedFolder).isDir())
        return _notifiedFolder;
    const QString folder = QDir(_supportDir).filePath(u"notified"_s);
    if (!QDir().mkpath(folder))
        return {};
    _notifiedFolder = folder;
    return folder;
}

bool SyncService::_alreadyNotified(const QString& key)
{
    const QString folder = _notifiedDir();
    if (folder.isEmpty())
        return false; // when in doubt the notification is shown
    // Hashing turns a key of any length and with any characters, slashes included, into a file
    // name of 40 hex digits.
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(name)));
    // Exclusive creation: of two processes that see the same event, exactly one wins.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Creating the file means this caller is the first to see the key. Old markers are cleared on
    // this path, so repeated events do not cost a folder scan.
    if (fd >= 0) {
        ::close(fd);
        _pruneNotified(folder);
        return false;
    }
    // An existing marker is the one failure that means "already shown". Any other, such as a full
    // disk, returns false, so the notification appears.
    return errno == EEXIST;
}

void SyncService::_pruneNotified(const QString& folder)
{
    // Age is judged by the file's modification time. Once a marker is removed its key counts as
    // new, so the lifetime also limits how long a repeated event stays silent.
    const qint64 cutoff = Clock::current().nowMs() - notifiedMarkerLifetimeMs;
    const QFileInfoList markers = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& marker : markers) {
        // The first file that cannot be removed ends the pass; the remaining ones wait until the
        // next new marker starts another.
        if (marker.lastModified().toMSecsSinceEpoch() < cutoff && !QFile::remove(marker.filePath()))
            return;
    }
}

} // namespace veyra
