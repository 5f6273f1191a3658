#pragma once

#include <QString>
#include <QStringList>

// The columns of a payment-modality row, in the order the update component
// inserts them (the key first).
const QStringList& ColunasModalidade();

// The rows of one title (:SEQUENCIAL_TITULO_PAGAR) with the supplier's bank
// data where the row has none, the joined names and the title's sums.
QString SQLTituloModalidade();
// Per row of the title: launched minus rejected (VALOR_TOTAL) and what rows
// already paid (VALOR_MODALIDADE_BAIXADA).
QString SQLTotalModalidade();

QString SQLInsereModalidade();
QString SQLAlteraModalidade();
QString SQLExcluiModalidade();
