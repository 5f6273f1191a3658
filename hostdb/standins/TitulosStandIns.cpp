#include "hostdb/standins/TitulosStandIns.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <cmath>

namespace hostdb {

namespace {

using rtl::Variant;

double dia(const Variant& data)
{
    return data.isNull()
               ? 0
               : std::floor(data.type() == Variant::Type::DateTime ? data.toDateTime() : data.toFloat());
}

double liquidado(sqlite3* handle, const Variant& titulo, const Variant& data)
{
    const double ate = data.isNull() ? 1e9 : dia(data);
    return scalar(handle,
                  "SELECT NVL((SELECT SUM(VALOR_LIQUIDO) FROM KORDA_FIN.PAGAMENTO_TITULO "
                  "WHERE SEQUENCIAL_TITULO_PAGAR = :1 AND TRUNC(DATA_PAGAMENTO) <= :2), 0) + "
                  "NVL((SELECT SUM(VALOR_LIQUIDO) FROM KORDA_FIN.PAGAMENTO_FATURA "
                  "WHERE SEQUENCIAL_TITULO_PAGAR = :1 AND TRUNC(DATA_PAGAMENTO) <= :2), 0) FROM DUAL",
                  {titulo, Variant(ate)})
        .toFloat();
}

double aberto(sqlite3* handle, const Variant& titulo, const Variant& data)
{
    const Variant baixa = scalar(
        handle, "SELECT DATA_BAIXA FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1", {titulo});
    if (!baixa.isNull())
        return 0;
    const double valor = scalar(handle,
                                "SELECT NVL(VALOR, 0) - NVL(ABATIMENTO, 0) FROM KORDA_FIN.TITULO_PAGAR "
                                "WHERE SEQUENCIAL_TITULO_PAGAR = :1",
                                {titulo})
                             .toFloat();
    return std::round((valor - liquidado(handle, titulo, data)) * 100) / 100;
}

} // namespace

void registerTitulosStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_FIN.VALOR_INDICE"),
                     {},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         if (args.size() < 2 || args[0].isNull())
                             return rtl::Null;
                         // A rate is a fraction even when stored whole.
                         const Variant taxa =
                             scalar(handle,
                                    "SELECT VALOR FROM KORDA_FIN.VALOR_INDICE_DIA WHERE CODIGO_INDICE = :1 "
                                    "AND DATA <= :2 ORDER BY DATA DESC",
                                    {args[0], Variant(dia(args[1]))});
                         return taxa.isNull() ? taxa : Variant(taxa.toFloat());
                     }});
    registerRoutine({QStringLiteral("KORDA_FIN.DESCRICAO_TITULO"),
                     {},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         if (args.empty())
                             return rtl::Null;
                         return scalar(handle,
                                       "SELECT E.CODIGO_ESPECIE || ' ' || T.NUMERO_TITULO || ' - ' || "
                                       "NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) "
                                       "FROM KORDA_FIN.TITULO_PAGAR T, KORDA_FIN.ESPECIE_TITULO E, "
                                       "KORDA_MAT.FORNECEDOR F, KORDA_FIN.CLIENTE C "
                                       "WHERE T.SEQUENCIAL_TITULO_PAGAR = :1 "
                                       "AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO "
                                       "AND F.CODIGO_FORNECEDOR(+) = T.CODIGO_FORNECEDOR "
                                       "AND C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE",
                                       {args[0]});
                     }});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO"),
                     {},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         if (args.empty())
                             return Variant(0.0);
                         return Variant(liquidado(handle, args[0], args.size() > 1 ? args[1] : Variant()));
                     }});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"),
                     {},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         if (args.empty())
                             return Variant(0.0);
                         return Variant(aberto(handle, args[0], args.size() > 1 ? args[1] : Variant()));
                     }});
    registerRoutine(
        {QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO"),
         {},
         true,
         [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
             if (args.empty())
                 return Variant(0.0);
             const Variant data = args.size() > 1 ? args[1] : Variant();
             const double emAberto = aberto(handle, args[0], data);
             if (emAberto <= 0)
                 return Variant(emAberto);
             const double atraso = scalar(handle,
                                          "SELECT :2 - TRUNC(DATA_VENCIMENTO) FROM KORDA_FIN.TITULO_PAGAR "
                                          "WHERE SEQUENCIAL_TITULO_PAGAR = :1",
                                          {args[0], Variant(dia(data))})
                                       .toFloat();
             if (atraso <= 0)
                 return Variant(emAberto);
             const double encargos =
                 scalar(handle,
                        "SELECT NVL(MULTA, 0) + NVL(MORA_DIARIA, 0) * :2 FROM KORDA_FIN.TITULO_PAGAR "
                        "WHERE SEQUENCIAL_TITULO_PAGAR = :1",
                        {args[0], Variant(atraso)})
                     .toFloat();
             return Variant(std::round((emAberto + encargos) * 100) / 100);
         }});
}

} // namespace hostdb
