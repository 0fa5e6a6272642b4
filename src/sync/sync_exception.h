#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace veyra {

// What went wrong, for the caller's choice between retrying, asking for a new login and stopping.
enum class SyncErrorKind {
    network,   // the server could not be reached
    server,    // the reply was broken or unusable
    auth,      // the login expired or was rejected
    parameter, // the server refused the request, or the installation is misconfigured
    other,     // failures of the sync engine and the updater themselves
};

// "network", "server", …: the form written in diagnostics.
[[nodiscard]] QString syncErrorKindName(SyncErrorKind kind);

// The one error type of the server client, the sync engine and the updater. Its message is the
// Chinese text shown to the user as it stands; its text form is that message.
class SyncException : public std::exception {
public:
    SyncException(QString message, SyncErrorKind kind, bool transient = false);

    [[nodiscard]] const QString& message() const { return _message; }
    [[nodiscard]] SyncErrorKind kind() const { return _kind; }
    // True when the failure is worth an automatic retry (network trouble, server overload).
    [[nodiscard]] bool transient() const { return _transient; }
    [[nodiscard]] const QString& toString() const { return _message; }

    [[nodiscard]] const char* what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
    SyncErrorKind _kind;
    bool _transient;
};

} // namespace veyra
