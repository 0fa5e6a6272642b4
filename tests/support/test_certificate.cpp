/*
 * Makes a P-256 key and a self-signed X.509 certificate in memory with OpenSSL, then hands both to
 * Qt. The two libraries share no objects here: each result is written as PEM text and parsed again
 * by QSslCertificate and QSslKey. Every OpenSSL result goes through one check that throws with the
 * name of the step, so a test stops at the first failure instead of running on with a half-built
 * certificate.
 */
#include "support/test_certificate.h"

#include "crypto/openssl_handle.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace veyra::test {

namespace {

using KeyPtr = OpenSslHandle<EVP_PKEY, EVP_PKEY_free>;
using CertPtr = OpenSslHandle<X509, X509_free>;
using BioPtr = OpenSslHandle<BIO, BIO_free>;
using ExtPtr = OpenSslHandle<X509_EXTENSION, X509_EXTENSION_free>;

void check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + step);
}

template <class Write>
QByteArray pem(Write write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // A failed allocation stops at the first operand, so the writer never gets a null BIO.
    check(bio && write(bio.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data pointer leads into the BIO's own buffer, so the bytes are copied out before the BIO
    // is freed on return.
    return QByteArray(data, size);
}

} // namespace

QString TestCertificate::pin() const
{
    return QString::fromLatin1(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}

TestCertificate TestCertificate::selfSigned(const QString& dnsName)
{
    const QByteArray name = dnsName.toUtf8();
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    CertPtr cert(X509_new());
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    check(cert && X509_set_version(cert.get(), 2) == 1, "version");
    static long nextSerial = 1; // keeps the certificates of one run apart
    check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), nextSerial++) == 1, "serial");
    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "validity");
    check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600) != nullptr, "validity");
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
    X509_NAME* subject = X509_get_subject_name(cert.get());
    const auto* commonName = reinterpret_cast<const unsigned char*>(name.constData());
    check(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, commonName, -1, -1, 0) == 1, "name");
    // Copies the subject, so it has to come after the common name was added.
    check(X509_set_issuer_name(cert.get(), subject) == 1, "issuer");
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    ExtPtr altName(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, ("DNS:" + name).constData()));
    check(altName && X509_add_ext(cert.get(), altName.get(), -1) == 1, "alternative name");
    // Returns the signature's length, hence the test for more than 0. The signature covers all
    // fields and extensions, so signing comes last.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    const QByteArray certPem = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
    const QByteArray keyPem = pem(
        [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return TestCertificate{QSslCertificate(certPem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
}

} // namespace veyra::test
