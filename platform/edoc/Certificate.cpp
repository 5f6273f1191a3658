/*
 * Reads the signing certificate from disk and turns its end of validity into a local date-time.
 * readCertificate() tries each encoding in turn on the same bytes, and certificateExpiry() turns
 * its null result into an edoc::Error, as it does an unset path or a file that does not open.
 * Nothing is kept between calls, so a replaced file counts from the next one.
 */
#include "platform/edoc/Component.h"

#include "platform/edoc/Error.h"

#include <QFile>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

namespace edoc {

namespace {

struct FreeX509 {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, FreeX509>;

// The certificate of the file's bytes: PEM, DER, or the leaf of a PKCS#12
// bundle (which needs the password).
X509Ptr readCertificate(const QByteArray& bytes, const QString& password)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    {
        BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
        X509Ptr pem(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        if (pem)
            return pem;
    }
    {
        // d2i_X509 moves the pointer it is given, so each attempt gets its own copy and `data`
        // stays on the first byte.
        const unsigned char* p = data;
        X509Ptr der(d2i_X509(nullptr, &p, long(bytes.size())));
        if (der)
            return der;
    }
    const unsigned char* p = data;
    PKCS12* bundle = d2i_PKCS12(nullptr, &p, long(bytes.size()));
    if (!bundle)
        return nullptr;
    EVP_PKEY* key = nullptr;
    X509* leaf = nullptr;
    const QByteArray secret = password.toUtf8();
    // The key comes out with the leaf and belongs to this function; only the certificate is
    // wanted, so the key is freed whatever the result.
    const int ok = PKCS12_parse(bundle, secret.constData(), &key, &leaf, nullptr);
    PKCS12_free(bundle);
    EVP_PKEY_free(key);
    if (ok != 1) {
        X509_free(leaf);
        return nullptr;
    }
    // A bundle that opens but yields no certificate gives null here too, and the caller reports it
    // as unreadable.
    return X509Ptr(leaf);
}

} // namespace

QDateTime DocumentComponent::certificateExpiry() const
{
    if (certificatePath.isEmpty())
        throw Error(QStringLiteral("Caminho do certificado digital não configurado."));
    QFile file(certificatePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Certificado digital não encontrado: %1").arg(certificatePath));
    const X509Ptr certificate = readCertificate(file.readAll(), certificatePassword);
    // The password is not named: a wrong one and a damaged file read alike.
    if (!certificate)
        throw Error(
            QStringLiteral("Certificado digital ilegível ou senha incorreta: %1").arg(certificatePath));
    std::tm expiry{};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(certificate.get()), &expiry) != 1)
        throw Error(QStringLiteral("Validade do certificado digital ilegível: %1").arg(certificatePath));
    // std::tm counts years from 1900 and months from 0: March 2025 arrives as 125 and 2. The
    // fields are in GMT, hence the UTC date-time before the conversion.
    const QDateTime utc(QDate(expiry.tm_year + 1900, expiry.tm_mon + 1, expiry.tm_mday),
                        QTime(expiry.tm_hour, expiry.tm_min, expiry.tm_sec), Qt::UTC);
    return utc.toLocalTime();
}

} // namespace edoc
