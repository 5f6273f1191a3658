#pragma once

#include "module/fiscal_docs/U_SAT.h"

#include <QString>

// What the coupon operations at the service share: the routes, names and
// log marks of the two kinds a point of sale sends.
namespace nfce_servico {

// "/ManagerAPIWeb/nfce/" for an NFC-e, "/ManagerAPIWeb/nfe/" otherwise.
QString rota(TTipoEnvioNFCe tipo);
// The kind word of the log: "NFCe" or "NFe".
QString palavra(TTipoEnvioNFCe tipo);
// The service's view of the kind: "TspdNFCe" or "TspdNFe".
QString visao(TTipoEnvioNFCe tipo);
// A line of 40 dashes.
QString tracos();
// A key as a query value.
QString chaveUrl(const QString& chave);
// Whether an error names the service's stand-by.
bool contemStandBy(const QString& texto);

} // namespace nfce_servico
