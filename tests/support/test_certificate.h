#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace veyra::test {

// A fresh self-signed server certificate with its private key, made for one test run.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    // SHA-256 of the certificate's DER in lowercase hexadecimal: the pin that accepts it.
    [[nodiscard]] QString pin() const;

    // A certificate for that DNS name (as its common name and subject alternative name).
    [[nodiscard]] static TestCertificate selfSigned(const QString& dnsName);
};

} // namespace veyra::test
