#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// What the recovery-code flow needs of the sync engine. generateRecoveryCodes() makes new codes,
// switches the backup key to the one derived from them and returns the 16 codes; it fails with a
// SyncException whose message is shown. The wiring hands the flow one over the live engine.
class RecoveryCodeSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed in by the wiring")

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool hasRecoveryCodes() const = 0;
    virtual QCoro::Task<QStringList> generateRecoveryCodes() = 0;
};

namespace recovery_codes {

// The text file of the codes: a heading with their number, an empty line, then "1. code" per line.
[[nodiscard]] QString fileText(const QStringList& codes);
// The codes joined by single spaces, for the clipboard.
[[nodiscard]] QString clipboardText(const QStringList& codes);
// Writes the file at `path` readable by its owner only, replacing any file there in one step (a
// reader never sees half a file, and a failed write leaves the old one). Returns the failure's
// text, empty on success.
[[nodiscard]] QString save(const QString& path, const QStringList& codes);

} // namespace recovery_codes

} // namespace veyra
