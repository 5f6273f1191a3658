#include "hostdb/standins/CustoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

struct Parte {
    Variant empenho, objeto, conta;
    double percentual = 0;
};

std::vector<Parte> partes(sqlite3* handle, const Variant& tabela)
{
    const QByteArray sql =
        db::dialect::translate(
            QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, "
                           "NVL(PERCENTUAL, 0) FROM KORDA_GER.TABELA_RATEIO_ITEM "
                           "WHERE ID_TABELA_RATEIO = ? ORDER BY ID_TABELA_RATEIO_ITEM"))
            .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    bindValue(stmt, 1, tabela);
    const auto coluna = [stmt](int i) {
        return sqlite3_column_type(stmt, i) == SQLITE_NULL ? Variant()
                                                           : Variant(sqlite3_column_double(stmt, i));
    };
    std::vector<Parte> lidas;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        lidas.push_back({coluna(0), coluna(1), coluna(2), sqlite3_column_double(stmt, 3)});
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    return lidas;
}

Variant verificaNotaReferenciada(sqlite3* h, std::vector<Variant>& a)
{
    const auto existe = [&](const char* coluna) {
        return scalar(h,
                      QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND %1 IS NOT NULL")
                          .arg(QString::fromUtf8(coluna)),
                      {a[0]})
                   .toInt() > 0;
    };
    if (existe("NOTA_ENTRADA_RELACIONADA"))
        return Variant(1);
    if (existe("NOTA_SAIDA_RELACIONADA"))
        return Variant(2);
    return Variant(0);
}

Variant incluirNotaEntradaCusto(sqlite3* h, std::vector<Variant>& a)
{
    const Variant tabela = a[0], nota = a[1];
    if (scalar(h, "SELECT COUNT(*) FROM KORDA_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :1", {tabela})
            .toInt() == 0)
        throw db::DbError(20001, QStringLiteral("ORA-20001: Tabela de rateio %1 não cadastrada")
                                     .arg(tabela.isNull() ? QString() : tabela.toString()));
    const double saldo = centavos(
        scalar(
            h,
            "SELECT NVL(N.VALOR_TOTAL, 0) - (SELECT NVL(SUM(C.VALOR), 0) FROM KORDA_MAT.NOTA_ENTRADA_CUSTO C "
            "WHERE C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA N "
            "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1",
            {nota})
            .toFloat());
    const std::vector<Parte> lista = partes(h, tabela);
    double distribuido = 0;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Parte& p = lista[i];
        const double valor =
            i + 1 == lista.size() ? centavos(saldo - distribuido) : centavos(saldo * p.percentual / 100.0);
        distribuido += valor;
        scalar(h,
               "INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
               "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) "
               "VALUES (KORDA_MAT.SQ_NOTA_ENTRADA_CUSTO.NEXTVAL, :1, :2, :3, :4, :5, 'M')",
               {nota, p.empenho, p.objeto, p.conta, Variant(valor)});
    }
    return rtl::Null;
}

} // namespace

void registerCustoStandIns()
{
    db::routines::registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA"),
                                   {Mode::In},
                                   true,
                                   verificaNotaReferenciada});
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO"),
         {Mode::In, Mode::In},
         false,
         incluirNotaEntradaCusto});
}

} // namespace hostdb
