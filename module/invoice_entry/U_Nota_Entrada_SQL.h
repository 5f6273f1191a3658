#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace db {
class Database;
class Query;
class UpdateSql;
} // namespace db

// The SQL texts of the incoming-invoice list and its update component, and
// the small query helpers the header rules use.

// Design-time text of Q_Nota_Entrada: every column of the invoice row and the
// derived columns the grid and the rules read, with the marker "/*FILTRO*/"
// and the switchable blocks CHAVE and DATA.
QString SQLNotaEntrada();

// Design-time text of the "Deruv UVa" tab's query: the Deruv UVa CT-e not
// finished yet (ITEM_MULTICTE, then MULTICTE_COMPLEMENTAR), each branch with
// one "/*FILTRO*/" marker line (the "Importação XML" tab's is in
// U_Nota_Entrada_Novo_ImportacaoXml.h).
QString SQLMultiCTE();

// The statements of Upd_Nota_Entrada (insert, modify and delete of
// KORDA_MAT.NOTA_ENTRADA with the value treatment of each column).
void PreparaUpd_Nota_Entrada(db::UpdateSql& Upd_Nota_Entrada);

using TParametrosSQL = std::initializer_list<std::pair<QString, rtl::Variant>>;

// First column of the first row of a statement; null when there is no row.
rtl::Variant ValorSQL(db::Database& Database, const QString& sql, TParametrosSQL params = {});
// Whether a statement returns a row.
bool ExisteSQL(db::Database& Database, const QString& sql, TParametrosSQL params = {});
