#include "hostdb/standins/FiscalStandIns.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <cmath>

namespace hostdb {

namespace {

void bindFiscal(sqlite3_stmt* statement, int index, const rtl::Variant& value)
{
    using T = rtl::Variant::Type;
    switch (value.type()) {
    case T::Null:
        sqlite3_bind_null(statement, index);
        break;
    case T::String: {
        const QByteArray text = value.stringValue().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_double(statement, index, value.toFloat());
        break;
    }
}

// Whether the statement (embedded table names) returns a row for the values.
bool hasRow(sqlite3* handle, const char* sql, const std::vector<rtl::Variant>& values)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        throw db::DbError(20000, QStringLiteral("ORA-20000: ") + message);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        bindFiscal(statement, int(i + 1), values[i]);
    const int step = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw db::DbError(20000, QStringLiteral("ORA-20000: ") + QString::fromUtf8(sqlite3_errmsg(handle)));
    return step == SQLITE_ROW;
}

rtl::Variant liberacaoVencimentoPagar(sqlite3* handle, std::vector<rtl::Variant>& args)
{
    const double dia = std::floor(args[4].toDateTime());
    return rtl::Variant(hasRow(handle,
                               "SELECT 1 FROM KORDA_FIN__LIBERACAO_VENCIMENTO_PAGAR"
                               " WHERE CODIGO_EMPRESA = ?1 AND CODIGO_FORNECEDOR = ?2 AND NUMERO_TITULO = ?3"
                               "   AND UPPER(TRIM(USUARIO_LIBERADO)) = UPPER(TRIM(?4))"
                               "   AND DATA_VENCIMENTO >= ?5 AND DATA_VENCIMENTO < ?5 + 1",
                               {args[0], args[1], args[2], args[3], rtl::Variant(dia)})
                            ? 1
                            : 0);
}

rtl::Variant produtoTributacaoMonofasica(sqlite3* handle, std::vector<rtl::Variant>& args)
{
    if (args[1].toString() != u"P")
        return rtl::Variant(0);
    return rtl::Variant(
        hasRow(handle,
               "SELECT 1 FROM KORDA_VEN__PRODUTO P, KORDA_FIS__COMBUSTIVEIS_TRIB_MONOFASIC C"
               " WHERE P.SEQUENCIAL_PRODUTO = ?1 AND C.CODIGO_PRODUTO_ANP = P.CODIGO_PRODUTO_ANP",
               {args[0]})
            ? 1
            : 0);
}

} // namespace

void registerFiscalStandIns()
{
    using db::routines::Mode;
    db::routines::registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"),
                                   {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                                   true,
                                   &liberacaoVencimentoPagar});
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.PRODUTO_TRIBUTACAO_MONOFASICA"),
         {Mode::In, Mode::In},
         true,
         &produtoTributacaoMonofasica});
}

} // namespace hostdb
