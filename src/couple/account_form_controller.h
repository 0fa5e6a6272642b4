#pragma once

#include "sync/sync_service.h"
#include "util/delay_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace veyra {

// The rules of the sign-in and sign-up card: the field checks and their messages, the e-mail code
// with its countdown, and the request that opens a session. The password is never held here: the
// view hands over its length as it is typed and the text itself only to submit(), which lets go of
// it once the request is sent.
class AccountFormController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // False for sign-in, true for sign-up.
    Q_PROPERTY(bool isRegister READ isRegister WRITE setRegister NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY formChanged)
    // The length of the password as typed; the text stays in its field.
    Q_PROPERTY(int passwordLength READ passwordLength WRITE setPasswordLength NOTIFY formChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY formChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY formChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY formChanged)
    // The engine's message of the last failed request, under the form; "尚未配置同步服务器" from
    // the start where no server is configured.
    Q_PROPERTY(QString serverError READ serverError NOTIFY formChanged)
    // A sync server is configured: without one nothing can be sent.
    Q_PROPERTY(bool serverConfigured READ serverConfigured NOTIFY formChanged)
    Q_PROPERTY(bool emailValid READ emailValid NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY formChanged)
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY formChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY formChanged)
    // The code button: the seconds left, "发送中…" or "获取验证码".
    Q_PROPERTY(QString codeButtonText READ codeButtonText NOTIFY formChanged)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY formChanged)

public:
    static constexpr int minPasswordLength = 6;
    static constexpr int codeLength = 6;
    static constexpr int maxNicknameLength = 20;
    static constexpr int countdownSeconds = 60;

    explicit AccountFormController(DelayTimers& timers = DelayTimers::current(), QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool isRegister() const { return _isRegister; }
    // Switching keeps what was typed and the messages.
    void setRegister(bool isRegister);
    [[nodiscard]] QString email() const { return _email; }
    void setEmail(const QString& email);
    [[nodiscard]] QString code() const { return _code; }
    void setCode(const QString& code);
    [[nodiscard]] int passwordLength() const { return _passwordLength; }
    void setPasswordLength(int length);
    [[nodiscard]] QString nickname() const { return _nickname; }
    void setNickname(const QString& nickname);

    [[nodiscard]] QString emailError() const { return _emailError; }
    [[nodiscard]] QString passwordError() const { return _passwordError; }
    [[nodiscard]] QString codeError() const { return _codeError; }
    [[nodiscard]] QString serverError() const;
    [[nodiscard]] bool emailValid() const { return isEmailAddress(_email); }
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] int countdown() const { return _countdown; }
    [[nodiscard]] bool sendingCode() const { return _sendingCode; }
    [[nodiscard]] bool submitting() const { return _submitting; }
    [[nodiscard]] QString codeButtonText() const;
    [[nodiscard]] static bool serverConfigured();
    [[nodiscard]] bool codeButtonEnabled() const
    {
        return serverConfigured() && emailValid() && _countdown == 0 && !_sendingCode;
    }

    // Something without "@" or white space, "@", such characters, a dot and such characters.
    [[nodiscard]] static bool isEmailAddress(const QString& typed);

    // Asks the server to mail the code; on success the button counts down for a minute.
    Q_INVOKABLE void requestCode() { (void)requestCodeNow(); }
    QCoro::Task<void> requestCodeNow();
    // Checks the fields, then signs in or up with the password exactly as typed.
    Q_INVOKABLE void submit(const QString& password) { (void)submitNow(password); }
    QCoro::Task<void> submitNow(QString password);

signals:
    void syncChanged();
    void formChanged();
    // A new account holds no recovery codes yet: the view opens their set-up on its navigation.
    void recoverySetupWanted();

private:
    // Typing in the e-mail, code or password field takes every message away.
    void clearFieldErrors();
    void tick();

    QPointer<SyncService> _sync;
    std::unique_ptr<DelayTimer> _ticker;
    bool _isRegister = false;
    QString _email;
    QString _code;
    int _passwordLength = 0;
    QString _nickname;
    QString _emailError;
    QString _passwordError;
    QString _codeError;
    int _countdown = 0;
    bool _sendingCode = false;
    bool _submitting = false;
};

} // namespace veyra
