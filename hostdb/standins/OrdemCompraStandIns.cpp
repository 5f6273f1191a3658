#include "hostdb/standins/OrdemCompraStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <QStringList>

#include <sqlite3.h>

namespace hostdb {

namespace {

using rtl::Variant;

[[noreturn]] void falha(const QString& texto)
{
    throw db::DbError(20001, QStringLiteral("ORA-20001: ") + texto);
}

const char* const kLinhasAbertas = "FROM KORDA_MAT.ITEM_COMPRA I\n"
                                   " WHERE I.ANO_ORDEM_COMPRA = :1 AND I.NUMERO_ORDEM_COMPRA = :2\n"
                                   "   AND I.APROVADO = 1\n"
                                   "   AND NVL(I.QUANTIDADE_RECEBIDA, 0) < NVL(I.QUANTIDADE, 0)";

void geraItensOrdem(sqlite3* handle, const Variant& nota, const Variant& ano, const Variant& ordem)
{
    // A material without a stock room of its own goes to the company's first one.
    const Variant almoxarifado = scalar(handle,
                                        "SELECT MIN(A.CODIGO_ALMOXARIFADO) FROM KORDA_MAT.ALMOXARIFADO A, "
                                        "KORDA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1 "
                                        "AND A.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
                                        {nota});
    scalar(handle,
           QStringLiteral(
               "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,\n"
               "  CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE,\n"
               "  QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL)\n"
               "SELECT KORDA_MAT.SQ_ITEM_ENTRADA.NEXTVAL, :1, NVL(M.CODIGO_ALMOXARIFADO, :2),\n"
               "       I.CODIGO_MATERIAL, NVL(I.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA),\n"
               "       I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0),\n"
               "       I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0),\n"
               "       I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0), I.VALOR_UNITARIO,\n"
               "       ROUND((I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0)) * NVL(I.VALOR_UNITARIO, 0), 2)\n"
               "  FROM KORDA_MAT.ITEM_COMPRA I, KORDA_MAT.MATERIAL M\n"
               " WHERE M.CODIGO_MATERIAL(+) = I.CODIGO_MATERIAL\n"
               "   AND I.ANO_ORDEM_COMPRA = :3 AND I.NUMERO_ORDEM_COMPRA = :4\n"
               "   AND I.APROVADO = 1\n"
               "   AND NVL(I.QUANTIDADE_RECEBIDA, 0) < NVL(I.QUANTIDADE, 0)\n"
               " ORDER BY I.ID_ITEM_COMPRA, I.CODIGO_MATERIAL"),
           {nota, almoxarifado, ano, ordem});
}

bool temLinhasAbertas(sqlite3* handle, const Variant& ano, const Variant& ordem)
{
    return !scalar(handle, QStringLiteral("SELECT 1 ") + QString::fromUtf8(kLinhasAbertas), {ano, ordem})
                .isNull();
}

Variant geraItemEntrada(sqlite3* handle, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        falha(QStringLiteral("Nota de entrada não informada."));
    const Variant nota = args[0];
    if (scalar(handle, "SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1", {nota})
            .isNull())
        falha(QStringLiteral("Nota de entrada não encontrada."));
    if (args.size() >= 3) {
        const Variant ano = args[1];
        const Variant ordem = args[2];
        if (scalar(handle,
                   "SELECT 1 FROM KORDA_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = :1 AND NUMERO_ORDEM_COMPRA "
                   "= :2",
                   {ano, ordem})
                .isNull())
            falha(QStringLiteral("Ordem de compra não encontrada."));
        if (!temLinhasAbertas(handle, ano, ordem))
            falha(QStringLiteral("Ordem de compra sem itens em aberto."));
        geraItensOrdem(handle, nota, ano, ordem);
        return {};
    }
    // Every linked order, one after another in key order.
    Variant ultimo;
    for (;;) {
        const Variant chave =
            scalar(handle,
                   "SELECT MIN(ANO_ORDEM_COMPRA * 10000000000 + NUMERO_ORDEM_COMPRA) FROM "
                   "KORDA_MAT.ORDEM_COMPRA_ENTREGUE\n"
                   " WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND ANO_ORDEM_COMPRA IS NOT NULL\n"
                   "   AND ANO_ORDEM_COMPRA * 10000000000 + NUMERO_ORDEM_COMPRA > NVL(:2, -1)",
                   {nota, ultimo});
        if (chave.isNull())
            return {};
        ultimo = chave;
        const auto k = static_cast<long long>(chave.toFloat());
        const Variant ano(static_cast<std::int64_t>(k / 10000000000LL));
        const Variant ordem(static_cast<std::int64_t>(k % 10000000000LL));
        if (temLinhasAbertas(handle, ano, ordem))
            geraItensOrdem(handle, nota, ano, ordem);
    }
}

Variant concatenaFormaPagamento(sqlite3* handle, std::vector<Variant>& args)
{
    if (args.size() < 2 || args[0].isNull() || args[1].isNull())
        return {};
    QStringList dias;
    Variant parcela;
    for (;;) {
        const Variant proxima = scalar(handle,
                                       "SELECT MIN(PARCELA) FROM KORDA_MAT.ORDEM_COMPRA_FORMA_PAGAMENTO\n"
                                       " WHERE NUMERO_ORDEM_COMPRA = :1 AND ANO_ORDEM_COMPRA = :2\n"
                                       "   AND PARCELA > NVL(:3, -1)",
                                       {args[0], args[1], parcela});
        if (proxima.isNull())
            break;
        parcela = proxima;
        const Variant d = scalar(handle,
                                 "SELECT NVL(DIAS, 0) FROM KORDA_MAT.ORDEM_COMPRA_FORMA_PAGAMENTO\n"
                                 " WHERE NUMERO_ORDEM_COMPRA = :1 AND ANO_ORDEM_COMPRA = :2 AND PARCELA = :3",
                                 {args[0], args[1], parcela});
        dias << QString::number(static_cast<long long>(d.toFloat()));
    }
    if (dias.isEmpty())
        return {};
    if (dias == QStringList{QStringLiteral("0")})
        return Variant(QStringLiteral("A VISTA"));
    return Variant(dias.join(u'/') + QStringLiteral(" DIAS"));
}

} // namespace

void registerOrdemCompraStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine(
        {QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"), {}, false, geraItemEntrada});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO"),
                     {},
                     true,
                     concatenaFormaPagamento});
}

} // namespace hostdb
