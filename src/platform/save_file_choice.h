#pragma once

#include <QString>
#include <QUrl>

namespace veyra {

// The file a save dialog named: the local path it stands for, with a default suffix given to a
// name typed without one, and what speaks against writing there, in words for the person.
class SaveFileChoice {
public:
    SaveFileChoice(const QUrl& chosen, const QString& defaultSuffix);

    // Empty when the dialog named no file on this machine.
    [[nodiscard]] QString path() const { return _path; }
    // Why no file can be written at path(); empty when nothing is known to stand in the way.
    [[nodiscard]] QString problem() const;

private:
    QString _path;
};

} // namespace veyra
