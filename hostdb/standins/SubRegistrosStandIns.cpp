#include "hostdb/standins/SubRegistrosStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

Variant geraItemEntradaBem(sqlite3* handle, std::vector<Variant>& a)
{
    scalar(handle, "DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :1", {a[0]});
    const int quantidade = a[1].isNull() ? 0 : int(a[1].toFloat());
    for (int i = 0; i < quantidade; ++i)
        scalar(handle,
               "INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA)"
               " SELECT NVL(MAX(ID_ITEM_ENTRADA_BEM), 0) + 1, :1 FROM KORDA_MAT.ITEM_ENTRADA_BEM",
               {a[0]});
    return rtl::Null;
}

Variant incluirBem(sqlite3* handle, std::vector<Variant>& a)
{
    const Variant empresa =
        scalar(handle, "SELECT CODIGO_EMPRESA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1",
               {a[0]});
    const int quantidade = std::max(1, a[1].isNull() ? 1 : int(a[1].toFloat()));
    const double inicial = a[18].toFloat();
    for (int i = 0; i < quantidade; ++i) {
        const Variant id = scalar(handle, "SELECT KORDA_FIS.SQ_BEM.NEXTVAL FROM DUAL");
        scalar(
            handle,
            "INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, "
            "DESCRICAO,"
            " COMPLEMENTO, ID_CATEGORIA, ID_MARCA_BEM, ID_MODELO_BEM, VALOR_AQUISICAO, "
            "VALOR_BASE_DEPRECIACAO,"
            " VIDA_UTIL, TAXA_DEPRECIACAO, VALOR_DEPRECIACAO_ACUMULADA, CODIGO_OBJETO_CUSTO, ID_LOCAL,"
            " RESPONSAVEL, OBSERVACAO_LOCAL, VALOR_BASE_CIAP, CREDITA_PIS, ALIQUOTA_PIS, CREDITA_COFINS,"
            " ALIQUOTA_COFINS, ID_AGREGADO, NUMERO_PARCELA_CIAP, VALOR_ORIGINAL_CIAP)"
            " VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12, :13, :14, :15, :16, :17, :18, :19,"
            " :20, :21, :22, :23, :24, :25, :26)",
            {id,      Variant(QString::number(inicial + i, 'f', 0)),
             empresa, a[2],
             a[3],    a[4],
             a[5],    a[6],
             a[7],    a[8],
             a[9],    a[10],
             a[11],   a[12],
             a[13],   a[14],
             a[15],   a[17],
             a[19],   a[20],
             a[21],   a[22],
             a[23],   a[24],
             a[25],   a[26]});
        scalar(handle,
               "UPDATE KORDA_MAT.ITEM_ENTRADA_BEM SET ID_BEM = :1 WHERE ID_ITEM_ENTRADA_BEM ="
               " (SELECT MIN(ID_ITEM_ENTRADA_BEM) FROM KORDA_MAT.ITEM_ENTRADA_BEM"
               "   WHERE SEQUENCIAL_ITEM_ENTRADA = :2 AND ID_BEM IS NULL)",
               {id, a[2]});
    }
    return rtl::Null;
}

Variant geraLoteValidade(sqlite3* handle, std::vector<Variant>& a)
{
    const Variant produto = scalar(handle,
                                   "SELECT MIN(P.SEQUENCIAL_PRODUTO) FROM KORDA_VEN.PRODUTO P"
                                   "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
                                   " WHERE P.CODIGO_MATERIAL = :1"
                                   "   AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
                                   {a[1]});
    if (produto.isNull())
        return rtl::Null;
    const Variant id = scalar(handle, "SELECT KORDA_MAT.SQ_LOTE_VALIDADE.NEXTVAL FROM DUAL");
    scalar(
        handle,
        "INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO,"
        " QUANTIDADE) VALUES (:1, :2, :3, 0)",
        {id, a[0], produto});
    return rtl::Null;
}

} // namespace

void registerSubRegistrosStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM"),
                     {Mode::In, Mode::In},
                     false,
                     geraItemEntradaBem});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM"),
                     {Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& a) -> Variant {
                         scalar(handle, "DELETE FROM KORDA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :1",
                                {a[0]});
                         return rtl::Null;
                     }});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM"),
                     std::vector<Mode>(27, Mode::In), false, incluirBem});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE"),
                     {Mode::In, Mode::In},
                     false,
                     geraLoteValidade});
}

} // namespace hostdb
