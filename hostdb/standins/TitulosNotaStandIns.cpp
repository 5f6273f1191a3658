#include "hostdb/standins/TitulosNotaStandIns.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/Routines.h"

#include <sqlite3.h>

namespace hostdb {

namespace {

using rtl::Variant;

Variant atualizaImpostoTitulo(sqlite3* h, std::vector<Variant>& args)
{
    // args: invoice, taxation line (may be null), company.
    scalar(h,
           "UPDATE KORDA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = "
           "  (SELECT MIN(O.DATA_VENCIMENTO) FROM KORDA_FIN.TITULO_PAGAR O "
           "    WHERE O.SEQUENCIAL_NOTA_ENTRADA = :1 AND O.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL "
           "      AND O.DATA_BAIXA IS NULL) "
           " WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND SEQUENCIAL_TRIBUTACAO_ENTRADA IS NOT NULL "
           "   AND DATA_BAIXA IS NULL "
           "   AND EXISTS (SELECT 1 FROM KORDA_FIN.TITULO_PAGAR O "
           "                WHERE O.SEQUENCIAL_NOTA_ENTRADA = :1 AND O.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL "
           "                  AND O.DATA_BAIXA IS NULL)",
           {args.at(0)});
    return {};
}

// The values are bound by position, in the order their markers first appear.
Variant geraCustoTitulo(sqlite3* h, std::vector<Variant>& args)
{
    if (args.size() < 2)
        return {};
    const Variant nota = args[0];
    const Variant titulo = args[1];
    scalar(h, "DELETE FROM KORDA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1", {titulo});
    scalar(
        h,
        "INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
        "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, PERCENTUAL) "
        "SELECT KORDA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, T.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO, "
        "       C.CODIGO_EMPENHO, ROUND(C.VALOR * T.VALOR / S.TOTAL, 2), ROUND(C.VALOR * 100 / S.TOTAL, 4) "
        "  FROM KORDA_MAT.NOTA_ENTRADA_CUSTO C "
        "  JOIN (SELECT SUM(VALOR) TOTAL FROM KORDA_MAT.NOTA_ENTRADA_CUSTO "
        "         WHERE SEQUENCIAL_NOTA_ENTRADA = :1) S ON S.TOTAL <> 0 "
        "  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :2 "
        " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :1 "
        " ORDER BY C.ID_NOTA_ENTRADA_CUSTO",
        {nota, titulo});
    return {};
}

Variant complementoTitulo(sqlite3* h, std::vector<Variant>& args)
{
    const Variant nota = args.at(0);
    const bool complementa = !args[1].isNull() && args[1].toFloat() == 1;
    const Variant numero = scalar(h,
                                  "SELECT TO_CHAR(NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA "
                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = :1",
                                  {nota});
    QString texto = numero.isNull() ? QString() : numero.toString();
    if (!args[2].isNull() && !args[2].toString().trimmed().isEmpty())
        texto += QStringLiteral(" a ") + args[2].toString().trimmed();
    const int guardados = scalar(h,
                                 "SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR "
                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = :1",
                                 {nota})
                              .toInt();
    if (complementa || guardados > 0)
        texto += u'/' + QString::number(guardados + 1);
    args[3] = Variant(texto);
    return {};
}

Variant empenhoSolicitacao(sqlite3* h, std::vector<Variant>& args)
{
    return scalar(h, "SELECT CODIGO_EMPENHO FROM KORDA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = :1",
                  {args.at(0)});
}

} // namespace

void registerTitulosNotaStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.ATUALIZAIMPOSTOTITULODATAPGTO"),
                     {Mode::In, Mode::In, Mode::In},
                     false,
                     atualizaImpostoTitulo});
    // The title editor also passes the due date; the copy does not need it.
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"),
                     {},
                     false,
                     geraCustoTitulo});
    registerRoutine({QStringLiteral("KORDA_FIN.COMPLEMENTO_TITULO"),
                     {Mode::In, Mode::In, Mode::In, Mode::Out},
                     false,
                     complementoTitulo});
    registerRoutine(
        {QStringLiteral("KORDA_MAT.F_EMPENHO_SOLICITACAO"), {Mode::In, Mode::In}, true, empenhoSolicitacao});
}

} // namespace hostdb
