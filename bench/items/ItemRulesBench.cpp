// The entry-tax rule lookups of a 500-item invoice: for every item the ICMS,
// IPI and PIS/COFINS rule, over 20,000 ICMS rules (5 categories x 4 origin
// states x 1,000 fiscal classifications, half of them with a general rule
// beside), 2,000 IPI and 2,000 PIS/COFINS rules. Ours: the module's three
// lookups (a query of their own each); sqlite3: the same three statements,
// as the dialect runs them, prepared once and stepped with the same values,
// reading every column. Prints the medians against the 1 s target and their
// ratio. Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/items/bench_items.
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kItems = 500;
constexpr int kClassificacoes = 1000;
constexpr double kEntrada = 46000.5;
const char* const kOrigens[] = {"RS", "MG", "PR", "SC"};

using bench::exec;

struct Fixture {
    std::unique_ptr<db::Database> database;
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
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_FIS__PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
                           "SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO, "
                           "ENQUADRAMENTO_ESTABELECIMENTO, ID_CLASSIFICACAO_FISCAL, DATA_INICIAL, "
                           "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) "
                           "VALUES (?, ?, ?, 'SP', ?, ?, ?, 45000, 2101, '000', 12)",
                           -1, &st, nullptr);
        int id = 0;
        for (int categoria = 1; categoria <= 5; ++categoria)
            for (const char* origem : kOrigens)
                for (int c = 1; c <= kClassificacoes; ++c) {
                    sqlite3_bind_int(st, 1, ++id);
                    sqlite3_bind_int(st, 2, categoria);
                    sqlite3_bind_text(st, 3, origem, 2, SQLITE_STATIC);
                    // Half the rules name nature and classification kind, half leave them empty.
                    sqlite3_bind_int(st, 4, c % 2 ? 1 : 0);
                    sqlite3_bind_int(st, 5, c % 2 ? 2 : 0);
                    sqlite3_bind_int(st, 6, c % 2 ? c : 0);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_FIS__PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, "
                           "SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ID_ENTIDADE, "
                           "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) VALUES (?, ?, ?, ?, '00', 5)",
                           -1, &st, nullptr);
        for (int i = 1; i <= 2000; ++i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_int(st, 2, i % 2 + 1);
            sqlite3_bind_int(st, 3, i / 2);
            sqlite3_bind_int(st, 4, i % 7 ? 0 : 700);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_FIS__PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, "
            "ID_ENTIDADE, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
            "VALUES (?, ?, ?, ?, NULL, '50', 1.65, 7.6)",
            -1, &st, nullptr);
        for (int i = 1; i <= 2000; ++i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_int(st, 2, i % 2 + 1);
            sqlite3_bind_int(st, 3, i / 2);
            sqlite3_bind_int(st, 4, i % 3);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(h, "COMMIT");
        exec(h, "ANALYZE");
        return x;
    }();
    return f;
}

std::map<std::string, double>& medians()
{
    static std::map<std::string, double> t;
    return t;
}

// The item's classification: every item a different one, half of them named by a rule.
int Classificacao(int item)
{
    return item * 2 % kClassificacoes + 1;
}

void BM_RegrasNota_Ours(benchmark::State& state)
{
    fixture();
    int encontradas = 0;
    for (auto _ : state) {
        encontradas = 0;
        for (int i = 0; i < kItems; ++i) {
            const int c = Classificacao(i);
            encontradas += RegraEncontrada(
                BuscaRegraImpostoICMS(1, QStringLiteral("RS"), QStringLiteral("SP"), 1, 2, c, kEntrada));
            encontradas += RegraEncontrada(BuscaRegraImpostoIPI(1, c, 700, kEntrada));
            encontradas += RegraEncontrada(BuscaRegraImpostoPISCOFINS(1, c, 1, 700, kEntrada));
        }
    }
    state.counters["found"] = encontradas;
}

// One statement, prepared once, its parameters bound by name.
class Raw {
public:
    Raw(sqlite3* h, const QString& oracle)
        : m_h(h)
    {
        const QByteArray sql = db::dialect::translate(oracle).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
            std::abort();
        }
    }
    ~Raw() { sqlite3_finalize(m_st); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    Raw& bind(const char* name, double v)
    {
        for (const char* prefix : {":", "@", "$"}) {
            const int i = sqlite3_bind_parameter_index(m_st, (std::string(prefix) + name).c_str());
            if (i > 0)
                sqlite3_bind_double(m_st, i, v);
        }
        return *this;
    }
    Raw& bind(const char* name, const char* v)
    {
        for (const char* prefix : {":", "@", "$"}) {
            const int i = sqlite3_bind_parameter_index(m_st, (std::string(prefix) + name).c_str());
            if (i > 0)
                sqlite3_bind_text(m_st, i, v, -1, SQLITE_STATIC);
        }
        return *this;
    }
    int run()
    {
        int rows = 0;
        while (sqlite3_step(m_st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(m_st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_double(m_st, c));
        }
        sqlite3_reset(m_st);
        return rows;
    }

private:
    sqlite3* m_h;
    sqlite3_stmt* m_st = nullptr;
};

void BM_RegrasNota_Sqlite(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    Raw icms(h, SQLRegraImpostoICMS());
    Raw ipi(h, SQLRegraImpostoIPI());
    Raw pis(h, SQLRegraImpostoPISCOFINS());
    int encontradas = 0;
    for (auto _ : state) {
        encontradas = 0;
        for (int i = 0; i < kItems; ++i) {
            const double c = Classificacao(i);
            encontradas += icms.bind("sequencial_categoria_entrada", 1)
                               .bind("uf_origem", "RS")
                               .bind("uf_destino", "SP")
                               .bind("natureza_estabelecimento", 1)
                               .bind("enquadramento_estabelecimento", 2)
                               .bind("id_classificacao_fiscal", c)
                               .bind("data_entrada", kEntrada)
                               .run();
            encontradas += ipi.bind("sequencial_categoria_entrada", 1)
                               .bind("id_classificacao_fiscal", c)
                               .bind("id_entidade", 700)
                               .bind("data_entrada", kEntrada)
                               .run();
            encontradas += pis.bind("sequencial_categoria_entrada", 1)
                               .bind("id_classificacao_fiscal", c)
                               .bind("enquadramento_estabelecimento", 1)
                               .bind("id_entidade", 700)
                               .bind("data_entrada", kEntrada)
                               .run();
        }
    }
    state.counters["found"] = encontradas;
}

BENCHMARK(BM_RegrasNota_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RegrasNota_Sqlite)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the median of each benchmark's repetitions.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians()[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = medians();
    const std::string ours = "BM_RegrasNota_Ours", raw = "BM_RegrasNota_Sqlite";
    if (t.count(ours) && t.count(raw) && t[raw] > 0)
        std::printf(
            "RegrasNota (500 items x 3 lookups) median: ours %.1f ms (target < 1000 ms), sqlite3 %.1f ms, "
            "ratio %.2f\n",
            t[ours], t[raw], t[ours] / t[raw]);
    LibExit();
    benchmark::Shutdown();
    return 0;
}
