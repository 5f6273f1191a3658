#pragma once

#include <QString>

namespace fakes {

// Writes a PKCS#12 bundle (an RSA 2048 key and its self-signed certificate,
// valid for 40 days) opened with `password`, as an issuer's A1 certificate
// is kept; false when it cannot be written. For the signing tests.
bool writeSigningCertificate(const QString& path, const QString& password);

} // namespace fakes
