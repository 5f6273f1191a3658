#pragma once

#include <QString>

// The MDF-e lists of the manager window: the closed MDF-e of key list 16
// and the selected MDF-e of key list 1. SEL starts at 1; ID_NOTA_FISCAL
// repeats ID_MDFE so that the selection buttons find the rows by the
// document, as on the invoice lists.
namespace lista_mdfe_sql {

QString MDFe();
QString MDFeSelecionado();
// The closed MDF-e the condition `filtro` (on M, KORDA_FIS.MDFE) keeps,
// with SEL 0, by number.
QString MDFeDoRomaneioOuViagem(const QString& filtro);

} // namespace lista_mdfe_sql
