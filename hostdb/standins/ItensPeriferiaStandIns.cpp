#include "hostdb/standins/ItensPeriferiaStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"
#include "platform/rtl/Rounding.h"

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

Variant calcularImpostosPrevidencia(sqlite3*, std::vector<Variant>& a)
{
    const auto parte = [&](int base, int aliquota) {
        return rtl::RoundByFormat(numero(a[size_t(base)]) * numero(a[size_t(aliquota)]) / 100, 2);
    };
    a[2] = Variant(parte(0, 1));
    a[9] = Variant(parte(3, 4) + parte(5, 6) + parte(7, 8));
    return rtl::Null;
}

Variant gerarParcelaItemEntrada(sqlite3* handle, std::vector<Variant>& a)
{
    scalar(handle, "DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :1", {a[0]});
    const int parcelas = int(numero(a[1]));
    const double credito = numero(a[2]);
    const double valor = rtl::RoundByFormat(numero(a[3]), 4);
    for (int i = 1; i <= parcelas; ++i) {
        const double esta = i < parcelas ? valor : rtl::RoundByFormat(credito - valor * (parcelas - 1), 4);
        scalar(
            handle,
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA,"
            " NUMERO_PARCELA, VALOR)"
            " SELECT NVL(MAX(ID_ITEM_ENTRADA_BEM_CIAP), 0) + 1, :1, :2, :3 FROM "
            "KORDA_MAT.ITEM_ENTRADA_BEM_CIAP",
            {a[0], Variant(double(i)), Variant(esta)});
    }
    return rtl::Null;
}

Variant fatorConversaoCompra(sqlite3* handle, std::vector<Variant>& a)
{
    const Variant fator = scalar(handle,
                                 "SELECT MAX(C.FATOR_CONVERSAO) FROM KORDA_MAT.CONVERSAO_UNIDADE C"
                                 " WHERE C.CODIGO_MATERIAL = :1 AND C.UNIDADE_MEDIDA_CONVERSAO = :2",
                                 {a[0], a[1]});
    return fator.isNull() || numero(fator) == 0 ? Variant(1.0) : fator;
}

// The table's parts share what the item has left to distribute, each to the
// cent; the last part takes what makes them add up.
Variant incluirDistribuicaoEntrada(sqlite3* handle, std::vector<Variant>& a)
{
    const Variant tabela = a[0], almoxarifado = a[1], material = a[2], nota = a[3];
    if (numero(scalar(handle, "SELECT COUNT(*) FROM KORDA_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :1",
                      {tabela})) == 0)
        throw db::DbError(20001, QStringLiteral("ORA-20001: Tabela de rateio %1 não cadastrada")
                                     .arg(tabela.isNull() ? QString() : tabela.toString()));
    const Variant item = scalar(handle,
                                "SELECT MIN(SEQUENCIAL_ITEM_ENTRADA) FROM KORDA_MAT.ITEM_ENTRADA"
                                " WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL = :2"
                                " AND CODIGO_ALMOXARIFADO = :3",
                                {nota, material, almoxarifado});
    if (item.isNull())
        return rtl::Null;
    const double saldo = rtl::RoundByFormat(
        numero(scalar(handle,
                      "SELECT NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) + NVL(I.VALOR_FRETE, 0)"
                      " - (SELECT NVL(SUM(O.VALOR), 0) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O"
                      "     WHERE O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                      "       AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
                      "       AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO)"
                      " FROM KORDA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = :1",
                      {item})),
        2);
    std::vector<Variant> partes;
    for (Variant id = scalar(handle,
                             "SELECT MIN(ID_TABELA_RATEIO_ITEM) FROM KORDA_GER.TABELA_RATEIO_ITEM"
                             " WHERE ID_TABELA_RATEIO = :1",
                             {tabela});
         !id.isNull(); id = scalar(handle,
                                   "SELECT MIN(ID_TABELA_RATEIO_ITEM) FROM KORDA_GER.TABELA_RATEIO_ITEM"
                                   " WHERE ID_TABELA_RATEIO = :1 AND ID_TABELA_RATEIO_ITEM > :2",
                                   {tabela, id}))
        partes.push_back(id);
    double distribuido = 0;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const auto parte = [&](const char* coluna) {
            return scalar(
                handle,
                QStringLiteral("SELECT %1 FROM KORDA_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO_ITEM = :1")
                    .arg(QString::fromUtf8(coluna)),
                {partes[i]});
        };
        const double valor = i + 1 == partes.size()
                                 ? rtl::RoundByFormat(saldo - distribuido, 2)
                                 : rtl::RoundByFormat(saldo * numero(parte("PERCENTUAL")) / 100, 2);
        distribuido += valor;
        scalar(
            handle,
            "INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO,"
            " CODIGO_EMPENHO, VALOR) VALUES (KORDA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA.NEXTVAL, :1, :2, :3,"
            " :4, :5, :6, :7)",
            {material, almoxarifado, nota, item, parte("CODIGO_OBJETO_CUSTO"), parte("CODIGO_EMPENHO"),
             Variant(valor)});
    }
    return rtl::Null;
}

} // namespace

void registerItensPeriferiaStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"),
                     {Mode::In, Mode::In, Mode::InOut, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In,
                      Mode::In, Mode::InOut},
                     false,
                     calcularImpostosPrevidencia});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In},
                     false,
                     gerarParcelaItemEntrada});
    registerRoutine({QStringLiteral("KORDA_MAT.F_FATOR_CONVERSAO_COMPRA"),
                     {Mode::In, Mode::In},
                     true,
                     fatorConversaoCompra});
    registerRoutine({QStringLiteral("KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In},
                     false,
                     incluirDistribuicaoEntrada});
}

} // namespace hostdb
