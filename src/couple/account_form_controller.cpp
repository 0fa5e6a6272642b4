/*
 * Checks typed sign-in and sign-up details and runs two coroutines against the sync service, one
 * for the e-mailed code and one for the session. Setters store what the view reports and emit
 * formChanged, from which the view reads the derived properties again. Both coroutines set a busy
 * flag before they wait and clear it afterwards, so a second press meanwhile returns at once.
 * Failure text comes from the service's lastError, which typing in the e-mail, code or password
 * field resets. Neither the service nor the controller is assumed to outlive a wait, so both are
 * held through QPointer.
 */
#include "couple/account_form_controller.h"

#include "components/top_toast.h"
#include "platform/haptics.h"
#include "sync/sync_api.h"
#include "util/rewire.h"

#include <QRegularExpression>

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

AccountFormController::AccountFormController(DelayTimers& timers, QObject* parent)
    : QObject(parent), _ticker(timers.create())
{
}

void AccountFormController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &AccountFormController::formChanged))
        return;
    emit syncChanged();
    emit formChanged();
}

void AccountFormController::setRegister(bool isRegister)
{
    if (_isRegister == isRegister)
        return;
    Haptics::current().selectionClick();
    _isRegister = isRegister;
    // The code counts only for sign-up, so canSubmit can change here although no field did.
    emit formChanged();
}

void AccountFormController::setEmail(const QString& email)
{
    // Writing the same value back must not wipe the messages, so the comparison comes before
    // clearFieldErrors().
    if (_email == email)
        return;
    _email = email;
    clearFieldErrors();
}

void AccountFormController::setCode(const QString& code)
{
    QString digits;
    for (const QChar c : code) {
        // isDigit() also accepts digits of other scripts, hence the ASCII bound. Typing "12a3
        // 4567" gives "123456": letters and spaces drop out, and so does whatever follows the
        // sixth digit.
        if (c.isDigit() && c.unicode() < 128 && digits.size() < codeLength)
            digits.append(c);
    }
    // The filtered text is compared, so a keystroke that adds no digit leaves the messages
    // standing and emits nothing.
    if (_code == digits)
        return;
    _code = digits;
    clearFieldErrors();
}

void AccountFormController::setPasswordLength(int length)
{
    if (_passwordLength == length)
        return;
    _passwordLength = length;
    clearFieldErrors();
}

void AccountFormController::setNickname(const QString& nickname)
{
    const QString kept = nickname.left(maxNicknameLength);
    if (_nickname == kept)
        return;
    _nickname = kept;
    emit formChanged();
}

void AccountFormController::clearFieldErrors()
{
    _emailError.clear();
    _passwordError.clear();
    _codeError.clear();
    if (_sync)
        _sync->lastError.reset(); // quietly: the engine's listeners need not hear of it
    emit formChanged();
}

QString AccountFormController::serverError() const
{
    const QString error = _sync ? _sync->lastError.value_or(QString()) : QString();
    // The service's own message wins; the text about the missing server fills in only when there
    // is none.
    return error.isEmpty() && !serverConfigured() ? SyncInstallation::notConfiguredText : error;
}

bool AccountFormController::serverConfigured() { return SyncApi::installation().configured(); }

bool AccountFormController::isEmailAddress(const QString& typed)
{
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return pattern.match(typed.trimmed()).hasMatch();
}

bool AccountFormController::canSubmit() const
{
    // This relies on the length the view reported; submitNow() measures the password text itself
    // again.
    return emailValid() && _passwordLength >= minPasswordLength
           && (!_isRegister || _code.trimmed().size() == codeLength);
}

QString AccountFormController::codeButtonText() const
{
    if (_countdown > 0)
        return QString::number(_countdown) + u" 秒"_s;
    return _sendingCode ? u"发送中…"_s : u"获取验证码"_s;
}

// Runs once per second and arms the next run itself. The step from 1 to 0 arms nothing, and its
// formChanged lets the button become enabled again.
void AccountFormController::tick()
{
    if (_countdown <= 0)
        return;
    --_countdown;
    if (_countdown > 0)
        _ticker->start(std::chrono::seconds(1), [this] { tick(); });
    emit formChanged();
}

QCoro::Task<void> AccountFormController::requestCodeNow()
{
    if (_sendingCode || _countdown > 0)
        co_return;
    if (!emailValid()) {
        _emailError = u"邮箱格式不对"_s;
        emit formChanged();
        co_return;
    }
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    // Set before the wait, so that another call ends at the first check and the button reads as
    // sending.
    _sendingCode = true;
    emit formChanged();
    QPointer<AccountFormController> self(this);
    const bool sent = co_await sync->requestCode(_email);
    if (!self)
        co_return;
    _sendingCode = false;
    if (sent) {
        _countdown = countdownSeconds;
        _ticker->start(std::chrono::seconds(1), [this] { tick(); });
        showTopToast(u"验证码已发送，请查收邮箱"_s);
    } else {
        // The service may have gone during the wait, so it is tested again before its error is
        // read.
        const QString error = sync ? sync->lastError.value_or(QString()) : QString();
        showTopToast(error.isEmpty() ? u"发送失败，请稍后再试"_s : error);
    }
    emit formChanged();
}

// The password is taken by value because submit() returns at the first suspension, after which a
// reference to its argument could dangle.
QCoro::Task<void> AccountFormController::submitNow(QString password)
{
    if (_submitting)
        co_return;
    // All three messages are assigned on each attempt, so old ones vanish and several wrong fields
    // show together. The code passes unchecked for sign-in.
    _emailError = emailValid() ? QString() : u"邮箱格式不对"_s;
    _passwordError = password.size() >= minPasswordLength ? QString() : u"密码至少 6 位"_s;
    _codeError = !_isRegister || _code.trimmed().size() == codeLength ? QString() : u"请输入 6 位验证码"_s;
    if (!_emailError.isEmpty() || !_passwordError.isEmpty() || !_codeError.isEmpty()) {
        emit formChanged();
        co_return;
    }
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    _submitting = true;
    emit formChanged();
    QPointer<AccountFormController> self(this);
    // The mode is kept from the start of the request, as setRegister() may switch the form while
    // it runs.
    const bool signingUp = _isRegister;
    // The engine takes the password by value; this frame's copy goes before anything else is awaited.
    try {
        if (signingUp)
            co_await sync->registerAccount(_email.trimmed(), std::exchange(password, {}), _code.trimmed(),
                                           _nickname.trimmed());
        else
            co_await sync->login(_email.trimmed(), std::exchange(password, {}));
    } catch (const std::exception&) {
        // The engine reports what it expects in lastError; anything else would leave the button
        // turning with no word.
        if (!self)
            co_return;
        _submitting = false;
        const QString error = sync ? sync->lastError.value_or(QString()) : QString();
        showTopToast(error.isEmpty() ? u"登录失败，请稍后重试"_s : error);
        emit formChanged();
        co_return;
    }
    if (!self)
        co_return;
    _submitting = false;
    // Returning without an exception does not mean success, so the login state decides.
    if (sync && sync->isLoggedIn()) {
        showTopToast(u"已登录"_s);
        if (signingUp && !sync->hasRecoveryCodes())
            emit recoverySetupWanted();
    }
    // A failed attempt leaves the engine's message, which shows under the form.
    emit formChanged();
}

} // namespace veyra
