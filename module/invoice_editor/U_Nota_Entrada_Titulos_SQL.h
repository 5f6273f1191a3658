#pragma once

#include <QString>

namespace db {
class UpdateSql;
}

// The statements of the invoice editor's payables.

// Q_Titulo_Pagar: the invoice's own titles at their value and the advance
// and contract titles applied to it at the applied amount, by due date.
QString SQLTitulosPagarNota();
// Upd_Titulo_Pagar on KORDA_FIN.TITULO_PAGAR.
void PreparaUpd_Titulo_Pagar(db::UpdateSql& Upd);
// Q_VerificaTransportadora: the carrier instalment plan of the invoice, one
// row per instalment (one row without instalment data when the plan has
// none).
QString SQLVerificaTransportadora();
// Q_GeraTituloPagar: one instalment written straight into the titles.
QString SQLGeraTituloPagar();
// The cost copy of an instalment and, for the first of several under the
// approval criterion "S", its approval.
QString SQLCustoParcela(bool aprova);
// Q_ExcluirTitulos: every payable of the invoice leaves it; advance and
// contract titles are unlinked, tax titles and titles paid or written off
// stay.
QString SQLExcluirTitulos();
// The tax-title block run after a title is deleted.
QString SQLAtualizaImpostoTitulo();
