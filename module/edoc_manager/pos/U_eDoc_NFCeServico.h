#pragma once

#include "module/fiscal_docs/U_SAT.h"

#include <QString>

#include <functional>
#include <optional>

class QTextEdit;
class TeDocNFCe;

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

// The frame of a coupon's cancellation: the refusal of a coupon not
// authorised (`recusa`), then in the point-of-sale connection's transaction
// the cash check, the local mark and `cancelar`, which confirms (no text:
// committed after the green line) or answers the red line's text (rolled
// back). An error shows its box, rolls back and aborts silently once the
// closing line is logged.
void cancelarCupom(TeDocNFCe& s, double id_Cupom, QTextEdit* mmFita, const QString& palavra,
                   const QString& recusa, const QString& Justificativa, const QString& UserName,
                   const std::function<std::optional<QString>()>& cancelar);

} // namespace nfce_servico
