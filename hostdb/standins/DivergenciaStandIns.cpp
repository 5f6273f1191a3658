#include "hostdb/standins/DivergenciaStandIns.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <QString>

#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;
using Row = std::vector<Variant>;

struct DivergenciaState {
    bool replication = false;
    std::vector<std::int64_t> concatenated;
};

std::mutex& divergenciaMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, DivergenciaState>& divergenciaStates()
{
    static std::map<sqlite3*, DivergenciaState> map;
    return map;
}

void bindDivergencia(sqlite3_stmt* stmt, int index, const Variant& v)
{
    if (v.isNull())
        sqlite3_bind_null(stmt, index);
    else if (v.isNumeric())
        sqlite3_bind_double(stmt, index, v.toFloat());
    else {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

Variant column(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Variant(std::int64_t(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(stmt, i));
    default:
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
    }
}

// Runs an Oracle statement with positional :1, :2 ... values on the routine's
// connection and returns its rows.
std::vector<Row> query(sqlite3* handle, const QString& oracleSql, const Row& values = {})
{
    const QByteArray sql = db::dialect::translate(oracleSql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    for (std::size_t i = 0; i < values.size(); ++i)
        bindDivergencia(stmt, int(i) + 1, values[i]);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row.push_back(column(stmt, i));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        throw db::DbError(20000, message);
    }
    sqlite3_finalize(stmt);
    return rows;
}

Variant scalarDivergencia(sqlite3* handle, const QString& sql, const Row& values = {})
{
    const std::vector<Row> rows = query(handle, sql, values);
    return rows.empty() || rows.front().empty() ? Variant() : rows.front().front();
}

bool differs(double a, double b)
{
    return std::fabs(a - b) > 0.00005;
}

struct Finding {
    QString tipoDivergencia;
    QString descricao;
    double valorA = 0;
    double valorB = 0;
    QString tipo;
};

// Quantity and unit price of each material of the invoice's items.
struct Material {
    double quantidade = 0;
    double valorUnitario = 0;
};

std::map<std::int64_t, Material> invoiceMaterials(sqlite3* h, const Variant& nota)
{
    std::map<std::int64_t, Material> map;
    for (const Row& r :
         query(h,
               QStringLiteral("SELECT CODIGO_MATERIAL, SUM(NVL(QUANTIDADE, 0)), "
                              "MAX(NVL(VALOR_UNITARIO_ITEM, 0)) FROM KORDA_MAT.ITEM_ENTRADA "
                              "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL IS NOT NULL "
                              "GROUP BY CODIGO_MATERIAL"),
               {nota}))
        map[r[0].toInt()] = {r[1].toFloat(), r[2].toFloat()};
    return map;
}

void purchaseOrderFindings(sqlite3* h, const Variant& nota, const std::map<std::int64_t, Material>& itens,
                           std::vector<Finding>& out)
{
    const auto ordens =
        query(h,
              QStringLiteral("SELECT CODIGO_MATERIAL, SUM(NVL(QUANTIDADE, 0)), "
                             "MAX(NVL(VALOR_UNITARIO, 0)) FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE "
                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL IS NOT NULL "
                             "GROUP BY CODIGO_MATERIAL ORDER BY CODIGO_MATERIAL"),
              {nota});
    for (const Row& r : ordens) {
        const std::int64_t material = r[0].toInt();
        const auto it = itens.find(material);
        const Material item = it == itens.end() ? Material{} : it->second;
        const QString sufixo = QStringLiteral(" - Material %1").arg(material);
        if (differs(item.quantidade, r[1].toFloat()))
            out.push_back({QStringLiteral("OC"),
                           QStringLiteral("Quantidade da nota diferente da ordem de compra") + sufixo,
                           item.quantidade, r[1].toFloat(), QStringLiteral("O")});
        if (it != itens.end() && r[2].toFloat() > 0 && differs(item.valorUnitario, r[2].toFloat()))
            out.push_back({QStringLiteral("OC"),
                           QStringLiteral("Valor unitário da nota diferente da ordem de compra") + sufixo,
                           item.valorUnitario, r[2].toFloat(), QStringLiteral("A")});
    }
}

// Received quantity and weight per material of the invoice's reception; none
// when the invoice has no reception.
std::optional<std::map<std::int64_t, std::pair<double, double>>> received(sqlite3* h, const Variant& nota)
{
    const auto recepcoes =
        query(h,
              QStringLiteral("SELECT R.ID_RECEPCAO_PRODUTO FROM KORDA_VEN.RECEPCAO_PRODUTO R, "
                             "KORDA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1 "
                             "AND R.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                             "AND R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA "
                             "AND NVL(R.SERIE, ' ') = NVL(N.SERIE, ' ') "
                             "AND NVL(R.TIPO_DOCUMENTO, 'N') = 'N'"),
              {nota});
    if (recepcoes.empty())
        return std::nullopt;
    std::map<std::int64_t, std::pair<double, double>> map;
    for (const Row& rec : recepcoes)
        for (const Row& r :
             query(h,
                   QStringLiteral("SELECT CODIGO_MATERIAL, SUM(NVL(QUANTIDADE, 0)), SUM(NVL(PESO, 0)) "
                                  "FROM KORDA_VEN.RECEPCAO_PRODUTO_ITEM WHERE ID_RECEPCAO_PRODUTO = :1 "
                                  "GROUP BY CODIGO_MATERIAL"),
                   {rec[0]})) {
            auto& m = map[r[0].toInt()];
            m.first += r[1].toFloat();
            m.second += r[2].toFloat();
        }
    return map;
}

double tolerance(sqlite3* h, const Variant& nota)
{
    return scalarDivergencia(
               h,
               QStringLiteral("SELECT NVL(P.TOLERANCIA_RECEPCAO, 0) FROM KORDA_MAT.PARAMETRO_MATERIAIS P, "
                              "KORDA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1 "
                              "AND P.CODIGO_EMPRESA = N.CODIGO_EMPRESA"),
               {nota})
        .toFloat();
}

void receptionFindings(sqlite3* h, const Variant& nota, const std::map<std::int64_t, Material>& itens,
                       std::vector<Finding>& out)
{
    const auto recebido = received(h, nota);
    if (!recebido)
        return;
    const double tolerancia = tolerance(h, nota);
    for (const auto& [material, item] : itens) {
        const auto it = recebido->find(material);
        const double quantidade = it == recebido->end() ? 0 : it->second.first;
        if (!differs(item.quantidade, quantidade))
            continue;
        const double percentual =
            item.quantidade == 0 ? 100 : std::fabs(quantidade - item.quantidade) / item.quantidade * 100;
        out.push_back(
            {QStringLiteral("RF"),
             QStringLiteral("Quantidade da nota diferente da recepção física - Material %1").arg(material),
             item.quantidade, quantidade,
             percentual > tolerancia + 0.000001 ? QStringLiteral("O") : QStringLiteral("A")});
    }
}

void storeFindings(sqlite3* h, const Variant& nota, const std::vector<Finding>& findings)
{
    const auto existentes =
        query(h,
              QStringLiteral("SELECT ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, DESCRICAO, "
                             "VALOR_A, VALOR_B FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
              {nota});
    std::vector<bool> mantida(existentes.size(), false);
    for (const Finding& f : findings) {
        bool achou = false;
        for (std::size_t i = 0; i < existentes.size() && !achou; ++i) {
            const Row& e = existentes[i];
            if (mantida[i] || e[1].toString() != f.tipoDivergencia || e[2].toString() != f.descricao)
                continue;
            achou = mantida[i] = true;
            const bool mudou = differs(e[3].toFloat(), f.valorA) || differs(e[4].toFloat(), f.valorB);
            query(h,
                  QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET VALOR_A = :1, VALOR_B = :2, "
                                 "TIPO = :3, SITUACAO = DECODE(:4, 1, 'P', SITUACAO) "
                                 "WHERE ID_NOTA_ENTRADA_DIVERGENCIA = :5"),
                  {Variant(f.valorA), Variant(f.valorB), Variant(f.tipo), Variant(mudou ? 1 : 0), e[0]});
        }
        if (!achou)
            query(h,
                  QStringLiteral(
                      "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, "
                      "SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, VALOR_A, VALOR_B, TIPO, TIPO_DIVERGENCIA, "
                      "SITUACAO) VALUES (KORDA_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA.NEXTVAL, :1, :2, :3, "
                      ":4, :5, :6, 'P')"),
                  {nota, Variant(f.descricao), Variant(f.valorA), Variant(f.valorB), Variant(f.tipo),
                   Variant(f.tipoDivergencia)});
    }
    for (std::size_t i = 0; i < existentes.size(); ++i) {
        if (mantida[i])
            continue;
        const Variant id = existentes[i][0];
        const bool noConsole = !query(h,
                                      QStringLiteral("SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM "
                                                     "WHERE ID_NOTA_ENTRADA_DIVERGENCIA = :1"),
                                      {id})
                                    .empty();
        query(h,
              noConsole ? QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R' "
                                         "WHERE ID_NOTA_ENTRADA_DIVERGENCIA = :1")
                        : QStringLiteral("DELETE FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                         "WHERE ID_NOTA_ENTRADA_DIVERGENCIA = :1"),
              {id});
    }
}

Variant validarNota(sqlite3* h, std::vector<Variant>& args)
{
    if (args[0].isNull())
        throw db::DbError(20001, QStringLiteral("ORA-20001: Nota de entrada não informada"));
    const Variant nota = Variant(args[0].toInt());
    if (query(h, QStringLiteral("SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
              {nota})
            .empty())
        throw db::DbError(20002,
                          QStringLiteral("ORA-20002: Nota de entrada %1 não encontrada").arg(nota.toInt()));
    const auto itens = invoiceMaterials(h, nota);
    std::vector<Finding> findings;
    purchaseOrderFindings(h, nota, itens, findings);
    receptionFindings(h, nota, itens, findings);
    storeFindings(h, nota, findings);
    return {};
}

const QStringList& pplColumns()
{
    static const QStringList columns = {
        QStringLiteral("CODIGO_MATERIAL"),
        QStringLiteral("DESCRICAO_MATERIAL"),
        QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
        QStringLiteral("QTDE_NOTA"),
        QStringLiteral("QTDE_RECEPCAO"),
        QStringLiteral("QTDE_REFATURAMENTO"),
        QStringLiteral("QTDE_NF_DEVOLUCAO"),
        QStringLiteral("QTDE_NF_COMPLEMENTO"),
        QStringLiteral("DIFERENCA_QTDE"),
        QStringLiteral("QUANTIDADE_SAIDA"),
        QStringLiteral("PESO_NOTA"),
        QStringLiteral("PESO_RECEPCAO"),
        QStringLiteral("PESO_REFATURAMENTO"),
        QStringLiteral("PESO_NF_DEVOLUCAO"),
        QStringLiteral("PESO_NF_COMPLEMENTO"),
        QStringLiteral("DIFERENCA_PESO"),
        QStringLiteral("PESO_SAIDA"),
        QStringLiteral("AJUSTE_ENTRADA"),
        QStringLiteral("AJUSTE_SAIDA"),
        QStringLiteral("AJUSTE_ENTRADA_PC"),
        QStringLiteral("AJUSTE_SAIDA_PC"),
        QStringLiteral("TOLERANCIA"),
        QStringLiteral("DESCONSIDERAR"),
        QStringLiteral("COMO_RESOLVER"),
    };
    return columns;
}

db::routines::Rows pplDivergenciaNota(sqlite3* h, const std::vector<Variant>& args)
{
    db::routines::Rows rows;
    if (args.empty() || args[0].isNull())
        return rows;
    const Variant nota = Variant(args[0].toInt());
    const auto recebido = received(h, nota).value_or(std::map<std::int64_t, std::pair<double, double>>{});
    const double tolerancia = tolerance(h, nota);
    const auto materiais = query(h,
                                 QStringLiteral("SELECT I.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA, "
                                                "SUM(NVL(I.QUANTIDADE, 0)) FROM KORDA_MAT.ITEM_ENTRADA I, "
                                                "KORDA_MAT.MATERIAL M WHERE I.SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                "AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                                                "GROUP BY I.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA "
                                                "ORDER BY I.CODIGO_MATERIAL"),
                                 {nota});
    for (const Row& m : materiais) {
        const auto it = recebido.find(m[0].toInt());
        const double qtdeNota = m[3].toFloat();
        const double qtdeRecepcao = it == recebido.end() ? 0 : it->second.first;
        const bool kg = m[2].toString().trimmed().toUpper() == u"KG";
        const double pesoNota = kg ? qtdeNota : 0;
        const double pesoRecepcao = kg ? (it == recebido.end() ? 0 : it->second.second) : 0;
        const bool diverge = differs(qtdeNota, qtdeRecepcao);
        rows.push_back({m[0],
                        m[1],
                        m[2],
                        Variant(qtdeNota),
                        Variant(qtdeRecepcao),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(qtdeRecepcao - qtdeNota),
                        Variant(0.0),
                        Variant(pesoNota),
                        Variant(pesoRecepcao),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(pesoRecepcao - pesoNota),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(0.0),
                        Variant(tolerancia),
                        Variant(QStringLiteral("0")),
                        diverge ? Variant(QStringLiteral("Confira a recepção física do material ou lance o "
                                                         "ajuste da diferença antes de fechar a nota."))
                                : Variant()});
    }
    return rows;
}

void setReplication(sqlite3* h, bool on)
{
    std::lock_guard lock(divergenciaMutex());
    divergenciaStates()[h].replication = on;
}

} // namespace

void registerDivergenciaStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine(
        {QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA"), {Mode::In}, false, validarNota});
    db::routines::registerTableRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA"),
                                        pplColumns(), 1, pplDivergenciaNota});
    registerRoutine({QStringLiteral("KORDA.PKG_RPL.ENABLE_REPLICATION_MODE"),
                     {},
                     false,
                     [](sqlite3* h, std::vector<Variant>&) -> Variant {
                         setReplication(h, true);
                         return {};
                     }});
    registerRoutine({QStringLiteral("KORDA.PKG_RPL.DISABLE_REPLICATION_MODE"),
                     {},
                     false,
                     [](sqlite3* h, std::vector<Variant>&) -> Variant {
                         setReplication(h, false);
                         return {};
                     }});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO"),
                     {Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         std::lock_guard lock(divergenciaMutex());
                         divergenciaStates()[h].concatenated.push_back(args[0].toInt());
                         return {};
                     }});
}

bool replicationMode(sqlite3* handle)
{
    std::lock_guard lock(divergenciaMutex());
    const auto it = divergenciaStates().find(handle);
    return it != divergenciaStates().end() && it->second.replication;
}

std::vector<std::int64_t> concatenatedInvoices(sqlite3* handle)
{
    std::lock_guard lock(divergenciaMutex());
    const auto it = divergenciaStates().find(handle);
    return it == divergenciaStates().end() ? std::vector<std::int64_t>{} : it->second.concatenated;
}

} // namespace hostdb
