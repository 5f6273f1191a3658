#pragma once

#include <QString>
#include <QStringList>

// The item record KORDA_MAT.ITEM_ENTRADA as the editor's item query reads it
// and its update component stores it.

// Every stored column (the insert lists them all; the modify sets all but the key).
QStringList ColunasItemEntrada();
// The invoice's items with the header's, the material's and the codes'
// read-only columns (parameter SEQUENCIAL_NOTA_ENTRADA).
QString SQLItemEntrada();
// Null amounts and release flags store 0, a null ad-rem reduction motive 9;
// the NF-e rates and the ICMS situation store the item's ICMS, IPI and
// CODIGO_SITUACAO_TRIBUTARIA.
QString SQLInsereItemEntrada();
QString SQLAlteraItemEntrada();
QString SQLExcluiItemEntrada();
