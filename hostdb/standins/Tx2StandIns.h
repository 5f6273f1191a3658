#pragma once

namespace hostdb {

// Stand-ins of the host functions the NF-e TX2 queries call:
//   KORDA_PDV.DATAVIGENCIANOTATECNICA(codigo, empresa, modelo, versao, ambiente)
//       the start date of the note from KORDA_PDV.NOTA_TECNICA_VIGENCIA, the
//       row naming the company, model and environment preferred over one
//       that leaves them open; null when the note has no row
//   KORDA.VALIDA_GTIN(codigo)        1 when the code is a GTIN-8/12/13/14 with a right check digit, else 0
//   KORDA_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE(empresa, acerto, opcao)
//       the settlement's early-slaughter incentive map number; null without one
//   KORDA_FRO.PKG_EQUIPAMENTO.UF_PLACA(placa)
//       the plate's state as the carriers' vehicles record it; null when unknown
void registerTx2StandIns();

} // namespace hostdb
