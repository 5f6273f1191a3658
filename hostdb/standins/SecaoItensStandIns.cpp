#include "hostdb/standins/SecaoItensStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

// Runs a statement of the embedded engine with ?1, ?2 ... values.
void exec(sqlite3* handle, const char* sql, const std::vector<Variant>& values)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    for (std::size_t i = 0; i < values.size(); ++i)
        bindValue(stmt, int(i) + 1, values[i]);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
}

const char* const kLinhasGeradas =
    "INSERT INTO KORDA_MAT__TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
    " CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA,"
    " IMPOSTO_CREDITADO, BASE_CALCULO_ST, IMPOSTO_ST, DIFERENCIAL_ALIQUOTA, ORIGEM)"
    " SELECT korda_nextval('KORDA_MAT.SQ_TRIBUTACAO_ENTRADA'),"
    "        ?1, L.IMPOSTO, L.NATUREZA, L.TIPO, SUM(IFNULL(L.BASE, 0)), MAX(IFNULL(L.ALIQUOTA, 0)),"
    "        SUM(IFNULL(L.VALOR, 0)), SUM(L.BASE_ST), SUM(L.VALOR_ST), MAX(L.DIFAL), 'A'"
    "   FROM (SELECT 1 IMPOSTO, I.CODIGO_NATUREZA_OPERACAO NATUREZA, ST.CODIGO_TIPO_TRIBUTACAO TIPO,"
    "                I.BASE_CALCULO_ICMS BASE, I.ICMS ALIQUOTA, I.VALOR_ICMS_NFE VALOR,"
    "                IFNULL(I.BASE_CALCULO_ICMS_ST, 0) BASE_ST, IFNULL(I.VALOR_ICMS_ST, 0) VALOR_ST,"
    "                CASE WHEN I.DIFERENCIAL_ALIQUOTA > 0 THEN I.DIFERENCIAL_ALIQUOTA END DIFAL"
    "           FROM KORDA_MAT__ITEM_ENTRADA I"
    "           LEFT JOIN KORDA_FIS__SITUACAO_TRIBUTARIA ST"
    "             ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA"
    "          WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1"
    "         UNION ALL"
    "         SELECT 2, I.CODIGO_NATUREZA_OPERACAO, SI.CODIGO_TIPO_TRIBUTACAO, I.BASE_CALCULO_IPI, I.IPI,"
    "                I.VALOR_IPI_NFE, NULL, NULL, NULL"
    "           FROM KORDA_MAT__ITEM_ENTRADA I"
    "           LEFT JOIN KORDA_FIS__SITUACAO_TRIBUTARIA_IPI SI ON SI.CODIGO_SITUACAO_IPI = "
    "I.SITUACAO_TRIBUTARIA_IPI"
    "          WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1"
    "         UNION ALL"
    "         SELECT 3, I.CODIGO_NATUREZA_OPERACAO, SP.CODIGO_TIPO_TRIBUTACAO, I.BASE_CALCULO_PIS,"
    "                I.ALIQUOTA_PERCENTUAL_PIS, I.VALOR_PIS_NFE, NULL, NULL, NULL"
    "           FROM KORDA_MAT__ITEM_ENTRADA I"
    "           LEFT JOIN KORDA_FIS__SITUACAO_TRIBUTARIA_PIS_COFINS SP"
    "             ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS"
    "          WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1"
    "         UNION ALL"
    "         SELECT 4, I.CODIGO_NATUREZA_OPERACAO, SC.CODIGO_TIPO_TRIBUTACAO, I.BASE_CALCULO_COFINS,"
    "                I.ALIQUOTA_PERCENTUAL_COFINS, I.VALOR_COFINS_NFE, NULL, NULL, NULL"
    "           FROM KORDA_MAT__ITEM_ENTRADA I"
    "           LEFT JOIN KORDA_FIS__SITUACAO_TRIBUTARIA_PIS_COFINS SC"
    "             ON SC.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_COFINS"
    "          WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1) L"
    "  GROUP BY L.IMPOSTO, L.NATUREZA, L.TIPO";

Variant convertida(sqlite3* handle, const char* materialSql, std::vector<Variant>& a)
{
    if (a[0].isNull() || a[1].isNull() || a[2].isNull())
        return Variant(0.0);
    const Variant fator = scalar(handle, materialSql, {a[0], a[2]});
    return Variant(fator.isNull() ? 0.0 : a[1].toFloat() * fator.toFloat());
}

} // namespace

void registerSecaoItensStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM"),
                     {Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& a) -> Variant {
                         exec(handle,
                              "DELETE FROM KORDA_MAT__TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ?1"
                              " AND IFNULL(ORIGEM, 'A') = 'A'",
                              {a[0]});
                         exec(handle, kLinhasGeradas, {a[0]});
                         return rtl::Null;
                     }});
    registerRoutine({QStringLiteral("KORDA_MAT.CUSTO_MEDIO"),
                     {Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& a) -> Variant {
                         return scalar(
                             handle,
                             "SELECT SUM(I.VALOR_UNITARIO * I.QUANTIDADE) / NULLIF(SUM(I.QUANTIDADE), 0)"
                             "  FROM KORDA_MAT.ITEM_ENTRADA I"
                             "  JOIN KORDA_MAT.NOTA_ENTRADA N"
                             "    ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                             " WHERE I.CODIGO_MATERIAL = :1 AND N.DATA_ENTRADA <= :2"
                             "   AND N.CODIGO_EMPRESA = :3 AND I.QUANTIDADE > 0",
                             {a[0], a[1].isNull() ? Variant() : Variant(a[1].toDateTime()), a[2]});
                     }});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA"),
                     {Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& a) -> Variant {
                         return convertida(handle,
                                           "SELECT MAX(FATOR_CONVERSAO) FROM KORDA_MAT.CONVERSAO_UNIDADE"
                                           " WHERE CODIGO_MATERIAL = :1 AND CODIGO_UNIDADE_MEDIDA = :2",
                                           a);
                     }});
    registerRoutine(
        {QStringLiteral("KORDA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA"),
         {Mode::In, Mode::In},
         true,
         [](sqlite3* handle, std::vector<Variant>& a) -> Variant {
             if (a[1].isNull())
                 return rtl::Null;
             const Variant fator = scalar(
                 handle,
                 "SELECT C.FATOR_CONVERSAO FROM KORDA_VEN.PRODUTO P"
                 "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
                 "  JOIN KORDA_MAT.CONVERSAO_UNIDADE C ON C.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
                 "   AND C.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA"
                 "   AND C.UNIDADE_MEDIDA_CONVERSAO = M.CODIGO_UNIDADE_MEDIDA"
                 " WHERE P.SEQUENCIAL_PRODUTO = :1 AND P.CODIGO_UNIDADE_MEDIDA <> M.CODIGO_UNIDADE_MEDIDA",
                 {a[0]});
             return Variant(fator.isNull() ? a[1].toFloat() : a[1].toFloat() * fator.toFloat());
         }});
}

} // namespace hostdb
