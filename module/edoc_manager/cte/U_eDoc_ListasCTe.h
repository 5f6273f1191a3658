#pragma once

#include <QString>

// The CT-e lists of the manager window: the stand-alone CT-e of key list
// 15, the CT-e of the trips of key list 14, and the selected CT-e of key
// list 1. SEL is 1 for a CT-e in typing or processing whose category is not
// typed by hand; ID_NOTA_FISCAL repeats ID_CTE so that the selection
// buttons find the rows as on the invoice lists.
namespace lista_cte_sql {

QString Cte();
QString Viagem();
// The trip list of a load list (:SEQUENCIAL_ROMANEIO): the CT-e whose trip
// orders carry its invoices.
QString ViagemCteNfe();
QString CTeSelecionado();

} // namespace lista_cte_sql
