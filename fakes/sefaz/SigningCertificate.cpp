/*
 * Builds an RSA 2048 key with a self-signed certificate through OpenSSL and writes the pair to a
 * file, either as a PKCS#12 bundle or as PEM text. Both signing writers take their pair from
 * createIdentity and release it themselves, whether or not the writing succeeds. writePem only
 * borrows the objects it is handed, so its callers still own them afterwards.
 */
#include "fakes/sefaz/SigningCertificate.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace fakes {

namespace {

// An RSA key and its self-signed certificate valid for `daysValid` days.
bool createIdentity(EVP_PKEY*& key, X509*& certificate, int daysValid)
{
    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t(2048));
    certificate = X509_new();
    bool ok = key && certificate;
    if (ok) {
        // The version field counts from zero, so 2 means X.509 v3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 7);
        // The start lies 86400 seconds in the past, so a clock slightly behind still finds the
        // certificate valid; with daysValid = 40 it spans 41 days.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -86400L);
        X509_time_adj_ex(X509_getm_notAfter(certificate), daysValid, 0, nullptr);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC,
            reinterpret_cast<const unsigned char*>("KORDA DEMONSTRACAO:12345678000199"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        // Signing comes last because the signature covers the fields set above.
        ok = X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    return ok;
}

} // namespace

bool writeSigningCertificate(const QString& path, const QString& password)
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    PKCS12* bundle = nullptr;
    bool ok = createIdentity(key, certificate, 40);
    const QByteArray secret = password.toUtf8();
    if (ok) {
        bundle = PKCS12_create(secret.constData(), "korda", key, certificate, nullptr, 0, 0, 0, 0, 0);
        ok = bundle != nullptr;
    }
    if (ok) {
        unsigned char* der = nullptr;
        // With der null, OpenSSL allocates the buffer itself, hence the OPENSSL_free below.
        const int size = i2d_PKCS12(bundle, &der);
        QFile file(path);
        ok = size > 0 && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             file.write(reinterpret_cast<const char*>(der), size) == size;
        OPENSSL_free(der);
    }
    PKCS12_free(bundle);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

bool writePem(const QString& path, X509* certificate, EVP_PKEY* key)
{
    BIO* out = BIO_new(BIO_s_mem());
    bool ok = PEM_write_bio_X509(out, certificate) == 1 &&
              (!key || PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1);
    // data points into the BIO's own memory, so the BIO is freed only after the file is written.
    char* data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    QFile file(path);
    ok = ok && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(data, qint64(size)) == qint64(size);
    BIO_free(out);
    return ok;
}

bool writeSigningPem(const QString& path, int daysValid)
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    const bool ok = createIdentity(key, certificate, daysValid) && writePem(path, certificate, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace fakes
