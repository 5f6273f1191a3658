#pragma once

#include <QString>

namespace fakes {

// Writes a self-signed signing certificate (PEM, an EC key) that expires
// `daysValid` days from now (negative: already expired); false when it
// cannot be written. For the tests and the demo of the components'
// certificate checks.
bool writeSelfSignedCertificate(const QString& path, int daysValid);

// The demo's certificate: written once to the temporary folder, valid for
// 40 days, with the RSA key it signs with (writeSigningPem), its path in
// KORDA_DEMO_CERTIFICADO for the demo rows.
void provideDemoCertificate();

} // namespace fakes
