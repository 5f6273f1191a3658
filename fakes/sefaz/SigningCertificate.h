#pragma once

#include <QString>

#include <openssl/types.h>

namespace fakes {

// Writes a PKCS#12 bundle (an RSA 2048 key and its self-signed certificate,
// valid for 40 days) opened with `password`, as an issuer's A1 certificate
// is kept; false when it cannot be written. For the signing tests.
bool writeSigningCertificate(const QString& path, const QString& password);
// The same kind of key and certificate as PEM in one file, without a
// password, expiring `daysValid` days from now: the demo's certificate,
// which signs as well as it shows its expiry.
bool writeSigningPem(const QString& path, int daysValid);
// Writes `certificate`, followed by `key` when one is given, as PEM to
// `path`; false when it cannot be written.
bool writePem(const QString& path, X509* certificate, EVP_PKEY* key);

} // namespace fakes
