#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>

namespace veyra::test {

// Makes the system's usual certificate check accept one test certificate as an authority for the
// life of the object, so clients that keep the default checks can reach the loopback test server.
class ScopedTrust {
public:
    explicit ScopedTrust(const QSslCertificate& certificate) : _previous(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = _previous;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~ScopedTrust() { QSslConfiguration::setDefaultConfiguration(_previous); }
    ScopedTrust(const ScopedTrust&) = delete;
    ScopedTrust& operator=(const ScopedTrust&) = delete;

private:
    QSslConfiguration _previous;
};

} // namespace veyra::test
