#pragma once

#include <QString>
#include <QStringList>

// The statements of the editor's item list: Q_Item_Entrada and its update
// component Upd_Item_Entrada over KORDA_MAT.ITEM_ENTRADA.

// The invoice's items (parameter SEQUENCIAL_NOTA_ENTRADA) with the material's,
// the header's, the codes' and the fiscal books' read-only columns.
QString SQLItensNotaEntrada();
// The columns the modify writes; the insert writes them too, except
// OPERACAO_ST_DIEF, plus the keys and SEQUENCIAL_MATERIAL.
QStringList ColunasUpdItemEntrada();
QString SQLUpdInsereItemEntrada();
QString SQLUpdAlteraItemEntrada();
QString SQLUpdExcluiItemEntrada();

// What an item's cost distribution adds up to (parameters MATERIAL,
// ALMOXARIFADO and NOTA): VALOR and the service orders' QUANTIDADE.
QString SQLRateioItem();
