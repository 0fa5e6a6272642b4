#pragma once

#include "sync/sync_service.h"
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

// The rules of the view for a signed-in person without a partner: who is signed in, the own
// bind code (asked for at most once per quiet period unless forced), the partner's code as it
// is typed, joining with it, and the error row with its retry.
class UnboundViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // The round avatar's letter: the first character of the name, "我" without one.
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
    // The own code has arrived; until then the card shows codeText dimmed.
    Q_PROPERTY(bool codeReady READ codeReady NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    // The partner's code as typed, already cleaned by filterJoinInput().
    Q_PROPERTY(QString joinCode READ joinCode WRITE setJoinCode NOTIFY joinCodeChanged)
    Q_PROPERTY(bool joining READ joining NOTIFY joiningChanged)
    // The error row; empty while there is none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static constexpr int codeLength = 6;
    // Unforced bind-code requests are at least this far apart.
    static constexpr qint64 codeRequestGapMs = 30'000;

    explicit UnboundViewController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] QString avatarLetter() const;
    [[nodiscard]] bool codeReady() const;
    [[nodiscard]] QString codeText() const;
    [[nodiscard]] QString joinCode() const { return _joinCode; }
    void setJoinCode(const QString& code);
    [[nodiscard]] bool joining() const { return _joining; }
    // A bind-code request is under way.
    [[nodiscard]] bool requestingCode() const { return _requesting; }
    [[nodiscard]] QString errorText() const;

    // What the join field keeps of a typed text: letters and digits only, at most six; the case
    // stays as typed (the engine upper-cases on joining).
    Q_INVOKABLE static QString filterJoinInput(const QString& typed);
    // The join field's edit, the cursor at the end of what it put in: blanks, dashes and other
    // signs are dropped, as a pasted code carries them, and what does not fit in six characters
    // is refused while the code already typed stays. Of a pasted sentence only its code is taken
    // ("My code is 7K2M9X"). Returns the kept "text" and the "cursor".
    Q_INVOKABLE QVariantMap editJoinCode(QString edited, int cursor);

    // Asks for the own code when signed in, unpaired and without one, not while a request runs,
    // and, unless forced, not again within the quiet period.
    Q_INVOKABLE void ensureCode(bool force = false) { (void)requestCode(force); }
    QCoro::Task<void> requestCode(bool force);
    // The error row's "重试": the error goes at once; a join that failed for another reason than
    // its code is tried again, otherwise the own code is asked for at once.
    Q_INVOKABLE void retry();
    // Puts the own code on the clipboard; nothing while there is none. True when copied.
    Q_INVOKABLE bool copyCode();
    // Joins with the typed code; the field empties once paired, an error shows as a toast.
    Q_INVOKABLE void join() { (void)joinNow(); }
    QCoro::Task<void> joinNow();
    Q_INVOKABLE void logout();

signals:
    void syncChanged();
    void changed();
    void joinCodeChanged();
    void joiningChanged();

private:
    void setJoining(bool joining);

    QPointer<SyncService> _sync;
    QString _joinCode;
    bool _joining = false;
    bool _requesting = false;
    // The error shown came from a join with the typed code.
    bool _joinFailed = false;
    std::optional<qint64> _nextRequestAt;
};

// The small verification line above the overview of a pairing: the safety number once both
// identity keys are known, else the pairing fingerprint, with the confirmation until given.
class PairFingerprintController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "安全码" or "配对指纹".
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString value READ value NOTIFY changed)
    // "和 TA 一致" stands at the right until the user confirmed.
    Q_PROPERTY(bool confirmable READ confirmable NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QString dialogText READ dialogText NOTIFY changed)

public:
    explicit PairFingerprintController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool shown() const { return !value().isEmpty(); }
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString value() const;
    [[nodiscard]] bool confirmable() const;
    [[nodiscard]] QString dialogTitle() const;
    [[nodiscard]] QString dialogText() const;

    Q_INVOKABLE void confirm() { (void)confirmNow(); }
    QCoro::Task<void> confirmNow();

signals:
    void changed();

private:
    [[nodiscard]] bool safetyNumberKnown() const;

    QPointer<SyncService> _sync;
};

} // namespace veyra
