#include "fakes/sefaz/SigningCertificate.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace fakes {

bool writeSigningCertificate(const QString& path, const QString& password)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t(2048));
    X509* certificate = X509_new();
    PKCS12* bundle = nullptr;
    bool ok = key && certificate;
    if (ok) {
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 7);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -86400L);
        X509_time_adj_ex(X509_getm_notAfter(certificate), 40, 0, nullptr);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC,
            reinterpret_cast<const unsigned char*>("KORDA DEMONSTRACAO:12345678000199"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        ok = X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    const QByteArray secret = password.toUtf8();
    if (ok) {
        bundle = PKCS12_create(secret.constData(), "korda", key, certificate, nullptr, 0, 0, 0, 0, 0);
        ok = bundle != nullptr;
    }
    if (ok) {
        unsigned char* der = nullptr;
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

} // namespace fakes
