#pragma once

#include "recovery/recovery_codes.h"

#include <QPointer>
#include <QUrl>
#include <QVariantList>

namespace veyra {

// The steps of creating, or replacing, the recovery codes: an explanation, a second question when
// codes exist already, a wait that nothing can dismiss while the engine makes and uploads the key,
// and the sheet that shows the codes once for copying or saving. The view shows the popup of the
// current step and reports the user's answers; everything here holds only while the flow runs.
class RecoverySetupFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::RecoveryCodeSource* source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(Step step READ step NOTIFY changed)
    // Whether codes existed when the flow started: it decides the texts and the second question.
    Q_PROPERTY(bool hadCodes READ hadCodes NOTIFY changed)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(QString laterLabel READ laterLabel NOTIFY changed)
    Q_PROPERTY(QString goLabel READ goLabel NOTIFY changed)
    // {number: "01", code} per code, while the codes are shown.
    Q_PROPERTY(QVariantList numberedCodes READ numberedCodes NOTIFY changed)
    // A name to offer in the save dialog, and the folder it opens in: the documents folder where
    // there is one, else the home folder, so that the file offered can be written.
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName CONSTANT)
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)

public:
    enum class Step { Idle, Intro, ConfirmReplace, Generating, Codes, Done };
    Q_ENUM(Step)

    explicit RecoverySetupFlow(QObject* parent = nullptr);

    [[nodiscard]] RecoveryCodeSource* source() const { return _source; }
    void setSource(RecoveryCodeSource* source);
    [[nodiscard]] Step step() const { return _step; }
    [[nodiscard]] bool hadCodes() const { return _hadCodes; }
    [[nodiscard]] QString introText() const;
    [[nodiscard]] QString laterLabel() const;
    [[nodiscard]] QString goLabel() const;
    [[nodiscard]] QVariantList numberedCodes() const;
    [[nodiscard]] QStringList codes() const { return _codes; }
    [[nodiscard]] static QString suggestedFileName();
    [[nodiscard]] static QUrl saveFolder();

    Q_INVOKABLE void start();
    // The first dialog closed: true for its generating button, false for the other or a dismissal.
    Q_INVOKABLE void answerIntro(bool go);
    // The replace question closed: only true goes on.
    Q_INVOKABLE void answerReplace(bool replace);
    // Puts the codes on the clipboard and says so.
    Q_INVOKABLE void copyCodes();
    // Writes the codes to the file the user picked or typed, a name without a suffix as a ".txt"
    // file; a failure is shown, and the sheet keeps the codes for another try. True when written.
    Q_INVOKABLE bool saveTo(const QUrl& file);
    // The codes sheet closed; the codes are forgotten.
    Q_INVOKABLE void closeCodes();

signals:
    void changed();
    // The flow has ended, with or without new codes.
    void finished();

private:
    QCoro::Task<void> generate();
    void finish();
    void setStep(Step step);

    QPointer<RecoveryCodeSource> _source;
    Step _step = Step::Idle;
    bool _hadCodes = false;
    QStringList _codes;
};

} // namespace veyra
