#pragma once

#include <QString>

// The SQL texts of the boleto source (Q_Impressao_Boleto_Laser) and of its
// second variant (Q_Impressao_Boleto_Avulsa_Laser): one row per open
// collection title, parameters OPCAO_VALOR and DATA_BASE. Both carry the
// switched-off blocks "CRITERIO-00" (titles of key list 10) and
// "CRITERIO-01" (outgoing invoices of key list 9); the run switches one on
// and appends its order.
QString SQLImpressaoBoletoLaser();
QString SQLImpressaoBoletoAvulsaLaser();
