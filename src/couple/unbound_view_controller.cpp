#include "couple/unbound_view_controller.h"

#include "components/top_toast.h"
#include "couple/account_keys.h"
#include "couple/limited_edit.h"
#include "couple/message_board_texts.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/clock.h"
#include "util/rewire.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Bind codes are made of ASCII letters and digits.
bool isCodeCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool holdsDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// The code in a pasted sentence ("My code is 7K2M9X"), when its letters and digits together are
// more than a code: the last word as long as a code that holds a digit, else the words with digits
// when together they make one (7K2-M9X), else the last word as long as a code. Nothing when no
// word is of a code's length, and the paste is kept as it stands.
std::optional<QString> codeInSentence(const QString& pasted, qsizetype codeLength)
{
    QStringList words;
    QString word;
    for (const QChar c : pasted + u' ') {
        if (isCodeCharacter(c)) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(std::exchange(word, {}));
        }
    }
    if (words.join(QString()).size() <= codeLength)
        return std::nullopt;
    std::optional<QString> lastWhole;
    std::optional<QString> lastWholeWithDigit;
    QString digitWords;
    for (const QString& w : std::as_const(words)) {
        if (holdsDigit(w))
            digitWords += w;
        if (w.size() == codeLength)
            (holdsDigit(w) ? lastWholeWithDigit : lastWhole) = w;
    }
    if (lastWholeWithDigit)
        return lastWholeWithDigit;
    if (digitWords.size() == codeLength)
        return digitWords;
    return lastWhole;
}

} // namespace

UnboundViewController::UnboundViewController(QObject* parent) : QObject(parent) {}

void UnboundViewController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &UnboundViewController::changed))
        return;
    emit syncChanged();
    emit changed();
}

QString UnboundViewController::avatarLetter() const
{
    const QString name = _sync ? _sync->name : QString();
    if (name.isEmpty())
        return u"我"_s;
    // One user-perceived letter: a name may start with a character outside the basic plane.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

bool UnboundViewController::codeReady() const { return _sync && _sync->myCode && !_sync->myCode->isEmpty(); }

QString UnboundViewController::codeText() const { return codeReady() ? *_sync->myCode : u"······"_s; }

void UnboundViewController::setJoinCode(const QString& code)
{
    const QString kept = filterJoinInput(code);
    if (kept == _joinCode)
        return;
    _joinCode = kept;
    emit joinCodeChanged();
}

QString UnboundViewController::filterJoinInput(const QString& typed)
{
    QString kept;
    for (const QChar c : typed) {
        if (kept.size() == codeLength)
            break;
        if (isCodeCharacter(c))
            kept.append(c);
    }
    return kept;
}

QVariantMap UnboundViewController::editJoinCode(QString edited, int cursor)
{
    // The field held the kept code before the edit: what differs up to the cursor was put in.
    cursor = std::clamp(cursor, 0, int(edited.size()));
    qsizetype start = 0;
    while (start < std::min<qsizetype>(_joinCode.size(), cursor) && _joinCode.at(start) == edited.at(start))
        ++start;
    // A whole code found in a pasted sentence is all the field can mean: it takes the field's place.
    if (const std::optional<QString> code = codeInSentence(edited.mid(start, cursor - start), codeLength)) {
        edited = *code;
        cursor = int(code->size());
    }
    QString letters;
    int lettersBeforeCursor = 0;
    for (qsizetype i = 0; i < edited.size(); ++i) {
        if (isCodeCharacter(edited.at(i))) {
            letters.append(edited.at(i));
            if (i < cursor)
                ++lettersBeforeCursor;
        }
    }
    const LimitedEdit edit = LimitedEdit::apply(_joinCode, letters, lettersBeforeCursor, codeLength);
    if (edit.text != _joinCode) {
        _joinCode = edit.text;
        emit joinCodeChanged();
    }
    return {{u"text"_s, edit.text}, {u"cursor"_s, edit.cursor}};
}

QString UnboundViewController::errorText() const
{
    const QString error = _sync ? _sync->lastError.value_or(QString()) : QString();
    if (error.contains(u"绑定码"_s))
        return u"绑定码可能已过期，请查看最新绑定码"_s;
    return error;
}

QCoro::Task<void> UnboundViewController::requestCode(bool force)
{
    QPointer<SyncService> sync = _sync;
    if (!sync || !sync->isLoggedIn() || sync->status == CoupleStatus::bound || codeReady() || _requesting)
        co_return;
    const qint64 now = Clock::current().nowMs();
    if (!force && _nextRequestAt && now < *_nextRequestAt)
        co_return;
    _nextRequestAt = now + codeRequestGapMs;
    _requesting = true;
    _joinFailed = false;
    QPointer<UnboundViewController> self(this);
    co_await sync->ensureMyCode();
    if (self)
        _requesting = false;
}

void UnboundViewController::retry()
{
    if (!_sync)
        return;
    // A code the server refused would only be refused again; any other failed join is repeated.
    const bool rejoin
        = _joinFailed && !_joinCode.isEmpty() && !_sync->lastError.value_or(QString()).contains(u"绑定码"_s);
    _sync->lastError.reset();
    emit changed();
    if (rejoin)
        join();
    else
        ensureCode(true);
}

bool UnboundViewController::copyCode()
{
    if (!codeReady())
        return false;
    Haptics::current().selectionClick();
    message_board::putOnClipboard(*_sync->myCode);
    showTopToast(u"已复制"_s);
    return true;
}

QCoro::Task<void> UnboundViewController::joinNow()
{
    QPointer<SyncService> sync = _sync;
    // An empty field asks nothing of the server, and so has nothing to report.
    if (_joining || !sync || _joinCode.isEmpty())
        co_return;
    setJoining(true);
    QPointer<UnboundViewController> self(this);
    co_await sync->join(_joinCode);
    if (!self)
        co_return;
    setJoining(false);
    if (!sync)
        co_return;
    _joinFailed = sync->status != CoupleStatus::bound && sync->lastError && !sync->lastError->isEmpty();
    if (sync->status == CoupleStatus::bound)
        setJoinCode({});
    else if (_joinFailed)
        showTopToast(*sync->lastError);
}

void UnboundViewController::setJoining(bool joining)
{
    if (_joining == joining)
        return;
    _joining = joining;
    emit joiningChanged();
}

void UnboundViewController::logout()
{
    if (_sync)
        (void)_sync->logout();
}

PairFingerprintController::PairFingerprintController(QObject* parent) : QObject(parent) {}

void PairFingerprintController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &PairFingerprintController::changed))
        return;
    emit changed();
}

bool PairFingerprintController::safetyNumberKnown() const { return _sync && !_sync->safetyNumber().isEmpty(); }

QString PairFingerprintController::label() const { return safetyNumberKnown() ? u"安全码"_s : u"配对指纹"_s; }

QString PairFingerprintController::value() const
{
    if (!_sync || awaitsAccountKeys(*_sync))
        return {};
    return safetyNumberKnown() ? _sync->safetyNumber() : _sync->pairingFingerprint();
}

bool PairFingerprintController::confirmable() const { return shown() && !_sync->pairFpConfirmed(); }

QString PairFingerprintController::dialogTitle() const { return u"核对"_s + label(); }

QString PairFingerprintController::dialogText() const
{
    return u"你和 TA 的设备应显示同一串：\n\n"_s + value() + u"\n\n不一致说明密钥被换过，建议解绑重配"_s;
}

QCoro::Task<void> PairFingerprintController::confirmNow()
{
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    QPointer<PairFingerprintController> self(this);
    co_await sync->confirmPairFingerprint();
    if (self)
        showTopToast(u"已核对"_s);
}

} // namespace veyra
