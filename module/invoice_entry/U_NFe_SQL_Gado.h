#pragma once

#include <QString>

// The source queries of the entry invoice for cattle bought from producers:
// the invoice with its settlement, breeder, property and transport summary,
// its species and description items and the settlement's ICMS at origin,
// the producer invoices' total and the settlement's payment schedule.
namespace nfe_sql {

QString notaFaturamentoEntrada();
QString itemFaturamentoEntrada();
// "Total NFP.: ..." (ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL,
// SEQUENCIAL_NOTA); no row without producer invoices.
QString SQL_TotalNFP();
// " Vlr.: ... Venc.: ...;" per payment of the settlement (ID_ACERTO).
QString SQL_NPR();

} // namespace nfe_sql
