// The spreading of a header discount over a 500-item invoice, each item with
// one cost row: the items' shares and ICMS, their cost rows moved by the
// change of the shares, the rounding rest and the unit costs, in one
// transaction. Ours: the editor's RateiaDescontoDespesaNota; sqlite3: the
// same statements, as the dialect runs them, prepared once and stepped with
// the same values, the item arithmetic written inline. Each iteration
// alternates the discount between 10 and 20, so both sides move every cost
// row every time. Prints the medians and their ratio. Run: scripts/bench
// --benchmark_filter=Rateio.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_editor/U_Nota_Entrada_Rateio.h"
#include "platform/db/Database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kItens = 500;
constexpr int kNota = 1;

using bench::exec;

double valorItem(int i)
{
    return 10.0 + (i * 37) % 991 + (i % 7) * 0.13;
}

struct Fixture {
    std::unique_ptr<db::Database> database;
    double total = 0;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        DBSync(nullptr, h, nullptr);
        exec(h, "BEGIN");
        exec(h, "INSERT INTO KORDA__CONFIG_KORDA (CODIGO_PAIS_EMPRESA) VALUES (1058)");
        exec(
            h,
            "INSERT INTO KORDA_FIS__SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('000', 1)");
        sqlite3_stmt* item = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_MAT__ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL, "
            "CODIGO_SITUACAO_TRIBUTARIA, ICMS, REDUCAO_ICMS, BASE_CALCULO_ICMS, DESCONTO_NOTA, "
            "DESPESAS_ACESSORIAS) VALUES (?1, 1, ?1, 20, 3, ?2, ?2, '000', 12, 0, ?2, 0, 0)",
            -1, &item, nullptr);
        sqlite3_stmt* custo = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
            "VALOR) VALUES (?1, 1, ?1, ?1, 20, ?2)",
            -1, &custo, nullptr);
        for (int i = 1; i <= kItens; ++i) {
            const double v = std::round(valorItem(i) * 100) / 100;
            x.total += v;
            for (sqlite3_stmt* st : {item, custo}) {
                sqlite3_bind_int(st, 1, i);
                sqlite3_bind_double(st, 2, v);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(item);
        sqlite3_finalize(custo);
        x.total = std::round(x.total * 100) / 100;
        char nota[256];
        std::snprintf(
            nota, sizeof nota,
            "INSERT INTO KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, TOTAL_PRODUTOS, VALOR_SERVICO, "
            "DESCONTOS) VALUES (%d, %.2f, 0, 10)",
            kNota, x.total);
        exec(h, nota);
        exec(h, "COMMIT");
        return x;
    }();
    return f;
}

double desconto(int iteracao)
{
    return iteracao % 2 ? 20.0 : 10.0;
}

void BM_Rateio_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    int iteracao = 0;
    for (auto _ : state) {
        TValoresRateio v;
        v.Nota = kNota;
        v.Descontos = desconto(iteracao++);
        v.TotalProdutos = f.total;
        RateiaDescontoDespesaNota(*f.database, v);
    }
}

class Raw {
public:
    Raw(sqlite3* h, const char* sql)
    {
        if (sqlite3_prepare_v2(h, sql, -1, &m_st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql);
            std::abort();
        }
    }
    ~Raw() { sqlite3_finalize(m_st); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    Raw& bind(int i, double v)
    {
        sqlite3_bind_double(m_st, i, v);
        return *this;
    }
    bool step() { return sqlite3_step(m_st) == SQLITE_ROW; }
    double col(int c) const { return sqlite3_column_double(m_st, c); }
    void reset() { sqlite3_reset(m_st); }
    void run()
    {
        while (step()) {
        }
        reset();
    }

private:
    sqlite3_stmt* m_st = nullptr;
};

double r2(double v)
{
    return std::round(v * 100) / 100;
}

void BM_Rateio_Sqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    sqlite3* h = f.handle();
    Raw soma(h, "SELECT IFNULL(SUM(VALOR_DESCONTO_ITEM), 0) FROM KORDA_MAT__ITEM_ENTRADA "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    Raw itens(
        h,
        "SELECT SEQUENCIAL_ITEM_ENTRADA, VALOR_MERCADORIA, VALOR_FRETE, VALOR_IPI, ICMS, REDUCAO_ICMS, "
        "BASE_CALCULO_ICMS, DESTACA_IPI_BASE_CALCULO_ICMS, NAO_CONSIDERA_DESCONTO, DESCONTO_NOTA, "
        "DESPESAS_ACESSORIAS, (SELECT ST.CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS__SITUACAO_TRIBUTARIA ST "
        "WHERE ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA) "
        "FROM KORDA_MAT__ITEM_ENTRADA I WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 ORDER BY SEQUENCIAL_ITEM_ENTRADA");
    Raw atualiza(
        h, "UPDATE KORDA_MAT__ITEM_ENTRADA SET DESPESAS_ACESSORIAS = ?1, ACRESCIMO_NOTA = ?1, ICMS = ?2, "
           "REDUCAO_ICMS = ?3, BASE_CALCULO_ICMS = ?4, VALOR_ICMS_NFE = ?5, TRIBUTACAO_ALTERADA_MANUAL = 0, "
           "DESCONTO_NOTA = ?6, LIBERADO_VALOR_ICMS_NFE = 0, LIBERADO_VALOR_IPI_NFE = 0, "
           "LIBERADO_VALOR_PIS_NFE = 0, LIBERADO_VALOR_COFINS_NFE = 0, LIBERADO_VALOR_ISS = 0 "
           "WHERE SEQUENCIAL_ITEM_ENTRADA = ?7");
    Raw somaCusto(
        h, "SELECT SUM(VALOR) FROM KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = ?1");
    Raw ultimo(h, "SELECT MAX(ID_OBJETO_CUSTO_ITEM_ENTRADA) FROM KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA "
                  "WHERE SEQUENCIAL_ITEM_ENTRADA = ?1");
    Raw move(h, "UPDATE KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = VALOR + ROUND(?1 * VALOR / ?2, 2) "
                "WHERE SEQUENCIAL_ITEM_ENTRADA = ?3");
    Raw resto(h, "UPDATE KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = VALOR + ?1 "
                 "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = ?2");
    Raw residuo(h, "SELECT I.SEQUENCIAL_ITEM_ENTRADA, SUM(IFNULL(I.ACRESCIMO_NOTA, 0)) OVER (), "
                   "SUM(IFNULL(I.DESCONTO_NOTA, 0)) OVER (), SUM(IFNULL(I.VALOR_TOTAL, 0)) OVER (), "
                   "IFNULL(N.TOTAL_PRODUTOS, 0) + IFNULL(N.VALOR_SERVICO, 0) FROM KORDA_MAT__NOTA_ENTRADA N, "
                   "KORDA_MAT__ITEM_ENTRADA I WHERE N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                   "AND N.SEQUENCIAL_NOTA_ENTRADA = ?1 ORDER BY IFNULL(I.VALOR_TOTAL, 0) DESC, "
                   "I.SEQUENCIAL_ITEM_ENTRADA");
    Raw poeResiduo(h, "UPDATE KORDA_MAT__ITEM_ENTRADA SET DESCONTO_NOTA = IFNULL(DESCONTO_NOTA, 0) + ?1, "
                      "ACRESCIMO_NOTA = IFNULL(ACRESCIMO_NOTA, 0) + ?2, DESPESAS_ACESSORIAS = "
                      "IFNULL(DESPESAS_ACESSORIAS, 0) + ?2 WHERE SEQUENCIAL_ITEM_ENTRADA = ?3");
    Raw custoItem(
        h, "SELECT (IFNULL(I.VALOR_TOTAL, 0) + IFNULL(I.DESPESAS_ACESSORIAS, 0) - IFNULL(I.DESCONTO_NOTA, 0) "
           "+ IFNULL(I.VALOR_ICMS_ST_RETIDO, 0)) - SUM(IFNULL(O.VALOR, 0)), "
           "MAX(O.ID_OBJETO_CUSTO_ITEM_ENTRADA) FROM KORDA_MAT__ITEM_ENTRADA I, "
           "KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA O WHERE I.SEQUENCIAL_ITEM_ENTRADA = ?1 "
           "AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_MATERIAL = "
           "I.CODIGO_MATERIAL AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO GROUP BY I.VALOR_TOTAL, "
           "I.DESPESAS_ACESSORIAS, I.DESCONTO_NOTA, I.VALOR_ICMS_ST_RETIDO HAVING IFNULL(I.VALOR_TOTAL, 0) "
           "+ IFNULL(I.DESPESAS_ACESSORIAS, 0) - IFNULL(I.DESCONTO_NOTA, 0) <> SUM(IFNULL(O.VALOR, 0))");
    Raw unitarios(
        h, "SELECT I.SEQUENCIAL_ITEM_ENTRADA, (SELECT SUM(IFNULL(X.VALOR_TOTAL, 0)) FROM "
           "KORDA_MAT__ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND "
           "X.CODIGO_MATERIAL = I.CODIGO_MATERIAL), (SELECT SUM(IFNULL(X.DESPESAS_ACESSORIAS, 0)) FROM "
           "KORDA_MAT__ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND "
           "X.CODIGO_MATERIAL = I.CODIGO_MATERIAL), CASE IFNULL(I.QUANTIDADE_UND, 0) WHEN 0 THEN 1 ELSE "
           "I.QUANTIDADE_UND END FROM KORDA_MAT__ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1");
    Raw unitario(h,
                 "UPDATE KORDA_MAT__ITEM_ENTRADA SET VALOR_UNITARIO = ?1 WHERE SEQUENCIAL_ITEM_ENTRADA = ?2");
    int iteracao = 0;
    for (auto _ : state) {
        const double d0 = desconto(iteracao++);
        exec(h, "BEGIN");
        soma.bind(1, kNota);
        soma.step();
        const double d = soma.col(0) == 0 ? d0 : 0;
        soma.reset();
        itens.bind(1, kNota);
        while (itens.step()) {
            const double item = itens.col(0), vm = itens.col(1), frete = itens.col(2);
            const double ipi = itens.col(7) == 1 ? itens.col(3) : 0;
            const double aliquota = itens.col(4), reducao = itens.col(5);
            const double parte = r2(vm / f.total * d), despesas = 0;
            double x = vm + ipi + despesas + frete;
            if (itens.col(8) == 0)
                x -= parte;
            const double base = itens.col(11) == 1 ? r2(x - r2(x * reducao / 100)) : itens.col(6);
            const double icms = r2(base * aliquota / 100);
            atualiza.bind(1, despesas)
                .bind(2, aliquota)
                .bind(3, reducao)
                .bind(4, base)
                .bind(5, icms)
                .bind(6, parte);
            atualiza.bind(7, item).run();
            const double mudanca = r2((despesas - itens.col(10)) - (parte - itens.col(9)));
            if (mudanca == 0)
                continue;
            somaCusto.bind(1, item);
            somaCusto.step();
            const double total = somaCusto.col(0);
            somaCusto.reset();
            ultimo.bind(1, item);
            ultimo.step();
            const double id = ultimo.col(0);
            ultimo.reset();
            move.bind(1, mudanca).bind(2, total).bind(3, item).run();
            somaCusto.bind(1, item);
            somaCusto.step();
            const double movido = somaCusto.col(0) - total;
            somaCusto.reset();
            resto.bind(1, r2(mudanca - movido)).bind(2, id).run();
        }
        itens.reset();
        residuo.bind(1, kNota);
        if (residuo.step() && std::fabs(residuo.col(3) - residuo.col(4)) < 0.005) {
            const double item = residuo.col(0);
            const double difDesconto = r2(d0 - residuo.col(2)), difDespesas = r2(0 - residuo.col(1));
            residuo.reset();
            if (difDesconto != 0 || difDespesas != 0)
                poeResiduo.bind(1, difDesconto).bind(2, difDespesas).bind(3, item).run();
            custoItem.bind(1, item);
            if (custoItem.step() && r2(custoItem.col(0)) != 0) {
                const double dif = r2(custoItem.col(0)), id = custoItem.col(1);
                custoItem.reset();
                resto.bind(1, dif).bind(2, id).run();
            }
            custoItem.reset();
        }
        residuo.reset();
        unitarios.bind(1, kNota);
        std::vector<std::pair<double, double>> novos;
        while (unitarios.step()) {
            const double valor = unitarios.col(1);
            novos.emplace_back(unitarios.col(0),
                               (valor + unitarios.col(2) - r2(valor * d0 / f.total)) / unitarios.col(3));
        }
        unitarios.reset();
        for (const auto& [item, valor] : novos)
            unitario.bind(1, valor).bind(2, item).run();
        exec(h, "COMMIT");
    }
}

BENCHMARK(BM_Rateio_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rateio_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("Rateio (discount over %d items) median: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f\n", kItens,
                reporter.ms("BM_Rateio_Ours"), reporter.ms("BM_Rateio_Sqlite"),
                reporter.ratio("BM_Rateio_Ours", "BM_Rateio_Sqlite"));
    LibExit();
    return 0;
}
