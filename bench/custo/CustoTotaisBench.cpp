// The financial distribution's totals as a scroll over an invoice's rows
// reopens them: 200 rows, the totals read once per row. Ours: the module's
// statement through the dataset layer (close, bind, open, read both totals);
// sqlite3: the same statement as the dialect runs it, prepared once and
// stepped with the same value. Prints the medians and their ratio. Run:
// cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/custo/bench_custo.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Serves both as the cost rows per invoice and as the reads per iteration, so a change alters the
// data and the work together. The final printf repeats the 200 in its text.
constexpr int kLinhas = 200;
// The invoice whose totals are read, one of the 101 that the fixture creates.
constexpr int kNota = 1;

using bench::exec;

// Owns the database; handle() lends out its connection, which callers must not close.
struct Fixture {
    std::unique_ptr<db::Database> database;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

// One invoice of 200 cost rows among 20,000 rows of 100 other invoices,
// with ICMS lines for the transfer case of the target.
Fixture& fixture()
{
    // Built on the first call and shared by both benchmarks. They only read from it, so nothing
    // has to be restored between passes.
    static Fixture f = [] {
        Fixture x;
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        DBSync(nullptr, h, nullptr);
        exec(h, "BEGIN");
        exec(h, "INSERT INTO KORDA_MAT__CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                "NOTA_TRANSFERENCIA_ICMS) VALUES (1, 'COMPRA', 0)");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                           "SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL, SITUACAO) VALUES (?, 1, 1, ?, 'A')",
                           -1, &st, nullptr);
        // Invoices 1 to 101: the one that is read plus the 100 others.
        for (int n = 1; n <= 101; ++n) {
            sqlite3_bind_int(st, 1, n);
            sqlite3_bind_double(st, 2, 100000.0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_MAT__NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, "
                           "SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) "
                           "VALUES (?, ?, 10, 1, ?, 'M')",
                           -1, &st, nullptr);
        // Numbers the cost rows across invoices, from 1 to 101 x 200 = 20,200. Each invoice's rows
        // add up to 200 x 499.99 = 99,998, which is 2 less than its total of 100,000.
        int id = 0;
        for (int n = 1; n <= 101; ++n)
            for (int i = 0; i < kLinhas; ++i) {
                sqlite3_bind_int(st, 1, ++id);
                sqlite3_bind_int(st, 2, n);
                sqlite3_bind_double(st, 3, 499.99);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        exec(h, "COMMIT");
        // Collects the statistics SQLite's planner uses to choose indexes. It comes after the fill
        // because statistics of empty tables would say nothing about these rows.
        exec(h, "ANALYZE");
        return x;
    }();
    return f;
}

void BM_TotaisCusto_Ours(benchmark::State& state)
{
    db::Query q(fixture().database.get());
    // The text is set once, so the loop pays for close, bind and open but not for assigning the
    // statement again.
    q.SQL.SetText(SQLTotalCusto());
    double soma = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLinhas; ++i) {
            // Closing comes first so that Open runs the statement again; the parameter has the
            // same value in each pass.
            q.Close();
            q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsInteger(kNota);
            q.Open();
            soma += q.FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).AsFloat() +
                    q.FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat();
        }
    }
    // Uses the sum, so that the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(soma);
}

void BM_TotaisCusto_Sqlite(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    // Translating and preparing happen before the loop and stay out of the measured time.
    const QByteArray sql = db::dialect::translate(SQLTotalCusto()).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::abort();
    }
    double soma = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLinhas; ++i) {
            // Parameters count from 1 and each gets the invoice number. This works as long as the
            // invoice is the only value the statement asks for.
            for (int p = 1; p <= sqlite3_bind_parameter_count(st); ++p)
                sqlite3_bind_int(st, p, kNota);
            // The two totals are read by position here and by name in the other benchmark, so they
            // must stay the first two columns of SQLTotalCusto.
            while (sqlite3_step(st) == SQLITE_ROW)
                soma += sqlite3_column_double(st, 0) + sqlite3_column_double(st, 1);
            // Needed before the next pass can bind again.
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(soma);
}

// main finds the medians by these function names, given as strings; rename them together.
BENCHMARK(BM_TotaisCusto_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotaisCusto_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before runMedians, within which the benchmarks and the fixture run.
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("TotaisCusto (200 scrolls, 200 rows) median: ours %.2f ms, sqlite3 %.2f ms, ratio %.2f\n",
                reporter.ms("BM_TotaisCusto_Ours"), reporter.ms("BM_TotaisCusto_Sqlite"),
                reporter.ratio("BM_TotaisCusto_Ours", "BM_TotaisCusto_Sqlite"));
    LibExit();
    return 0;
}
