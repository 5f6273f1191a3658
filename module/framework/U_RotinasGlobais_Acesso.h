#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

namespace db {
class Database;
}

// Database access of the fiscal and boleto routines of the global routines
// unit: the shared database ("Data_Base") and the two reads they share with
// every screen, BuscaValorCampo and BuscaConfiguracao, with the same
// statements. Kept in this one place so that the data module's database and
// those routines replace it without touching the callers.

// The database the routines query; raises DbError while none is set.
db::Database& BancoDadosRotinas();
// Set by the start-up once the host's connection is adopted; tests set
// their own database. nullptr unsets.
void DefineBancoDadosRotinas(db::Database* banco);

// "SELECT " + Campo + " FROM " + Tabela + " WHERE " + CampoChave + " = :1"
// and, when Condicao is not empty, "AND (" + Condicao + ")". Null when no
// row. Table, column and condition come from the module's code only.
rtl::Variant ValorCampoRotinas(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                               const QString& Condicao, const rtl::Variant& Chave);

// "SELECT " + Coluna + " FROM KORDA.CONFIG_KORDA": Null when the table is
// empty.
rtl::Variant ConfiguracaoRotinas(const QString& Coluna);
