/*
 * Creates a P-256 key and a certificate that names itself as issuer, signs it with that key and
 * writes it to a PEM file. A separate function writes a signing PEM to the temporary directory
 * and, only if that succeeds, puts its path in an environment variable.
 */
#include "fakes/sefaz/SelfSignedCertificate.h"
#include "fakes/sefaz/SigningCertificate.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace fakes {

bool writeSelfSignedCertificate(const QString& path, int daysValid)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* certificate = X509_new();
    bool ok = key && certificate;
    if (ok) {
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Keeps the start before the end even for an expired certificate: -3 days starts 5 days
        // ago and ends 3 days ago, while 30 starts yesterday.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -86400L * (daysValid < 0 ? 2 - daysValid : 1));
        X509_time_adj_ex(X509_getm_notAfter(certificate), daysValid, 0, nullptr);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC,
            reinterpret_cast<const unsigned char*>("KORDA DEMONSTRACAO:12345678000195"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        ok = X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    ok = ok && writePem(path, certificate, nullptr);
    // Both calls accept null, so a failed creation ends here too.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

void provideDemoCertificate()
{
    const QString path = QDir::temp().filePath(QStringLiteral("korda-demo-certificado.pem"));
    if (writeSigningPem(path, 40))
        qputenv("KORDA_DEMO_CERTIFICADO", path.toUtf8());
}

} // namespace fakes
