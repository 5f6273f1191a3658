#include "hostdb/standins/AdiantamentoStandIns.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/Routines.h"

#include <algorithm>
#include <cmath>

namespace hostdb {

namespace {

using rtl::Variant;

// A receivable's open value: nothing once settled; else its value less
// what it records as received and the receipts booked on it (with a date,
// those received up to that day).
Variant valorAberto(sqlite3* handle, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        return rtl::Null;
    const Variant baixa =
        scalar(handle,
               "SELECT NVL(TO_CHAR(DATA_BAIXA, 'YYYYMMDD'), '-') FROM KORDA_FIN.TITULO_RECEBER "
               "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
               {args[0]});
    if (baixa.isNull())
        return rtl::Null;
    if (baixa.toString() != QStringLiteral("-"))
        return Variant(0.0);
    // Without a date every receipt counts.
    const Variant ate =
        args.size() > 1 && !args[1].isNull()
            ? Variant(std::floor(args[1].type() == Variant::Type::DateTime ? args[1].toDateTime()
                                                                           : args[1].toFloat()))
            : Variant(1e9);
    const double recebido =
        scalar(handle,
               "SELECT NVL(SUM(VALOR_LIQUIDO), 0) FROM KORDA_FIN.RECEBIMENTO_FATURA "
               "WHERE SEQUENCIAL_TITULO_RECEBER = :1 AND NVL(TRUNC(DATA_RECEBIMENTO), 0) <= :2",
               {args[0], ate})
            .toFloat();
    const double aberto =
        scalar(handle,
               "SELECT NVL(VALOR, 0) - NVL(VALOR_RECEBIDO, 0) FROM KORDA_FIN.TITULO_RECEBER "
               "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
               {args[0]})
            .toFloat() -
        recebido;
    return Variant(centavos(std::max(0.0, aberto)));
}

// What an advance title has compensated: the receipts the settlement
// transactions set against it and its parts compensated on invoices.
Variant compensacaoAdiantamento(sqlite3* handle, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        return Variant(0.0);
    const double transacoes =
        scalar(handle,
               "SELECT NVL(SUM(F.VALOR_LIQUIDO), 0) FROM KORDA_FIN.RECEBIMENTO_FATURA F "
               "WHERE F.ID_RECEBIMENTO_FATURA IN (SELECT B.ID_RECEBIMENTO_FATURA "
               "FROM KORDA_FIN.TRANSACAO_BAIXAS_EFETUADAS B, KORDA_FIN.TRANSACAO_RECEBER_PAGAR P "
               "WHERE P.ID_TRANSACAO = B.ID_TRANSACAO AND P.SEQUENCIAL_TITULO_PAGAR = :1)",
               {args[0]})
            .toFloat();
    const double notas = scalar(handle,
                                "SELECT NVL(SUM(VALOR), 0) FROM KORDA_FIN.COMPENSACAO_ADIANTAMENTO "
                                "WHERE SEQUENCIAL_TITULO_PAGAR = :1",
                                {args[0]})
                             .toFloat();
    return Variant(centavos(transacoes + notas));
}

// What reimburses an advance: each reimbursing receivable for the amount its
// link names, else for its whole value.
Variant valorRessarcimento(sqlite3* handle, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        return Variant(0.0);
    return Variant(centavos(
        scalar(handle,
               "SELECT NVL(SUM(NVL(A.VALOR, R.VALOR)), 0) FROM KORDA_FIN.ADIANTAMENTO_RESARCIMENTO A "
               "LEFT JOIN KORDA_FIN.TITULO_RECEBER R "
               "ON R.SEQUENCIAL_TITULO_RECEBER = A.SEQUENCIAL_TITULO_RECEBER "
               "WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :1",
               {args[0]})
            .toFloat()));
}

} // namespace

void registerAdiantamentoStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"), {}, true, valorAberto});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"),
                     {},
                     true,
                     compensacaoAdiantamento});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"),
                     {},
                     true,
                     valorRessarcimento});
}

} // namespace hostdb
