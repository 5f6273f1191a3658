#pragma once

#include <QString>

namespace hostdb {

// The 44-digit access key of a demo document issued `diasAtras` days ago
// (the demo's dates follow the clock): the issuer's state code, the year and
// month of the issue, its CNPJ, the model, series and number, normal
// emission, the document's numeric code and the check digit (modulo 11).
QString chaveAcessoDemo(int uf, int diasAtras, const QString& cnpj, int modelo, int serie, int numero,
                        int codigo);

} // namespace hostdb
