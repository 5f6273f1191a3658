// A block that loops over 10,000 source rows inserting each, against the same
// inserts issued one by one from C++ through the executor's prepared
// statements, and against a raw sqlite3 prepared-statement loop. Prints the
// block / one-by-one ratio (target: at most 2).

#include "platform/db/plsql/Block.h"
#include "tests/plsql/SqliteExecutor.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace {

using plsql::testing::SqliteExecutor;

constexpr int kRows = 10000;

void prepare(SqliteExecutor& db)
{
    db.exec(QStringLiteral("CREATE TABLE SRC (ID INTEGER PRIMARY KEY, NOME TEXT, VALOR REAL);"
                           "CREATE TABLE DST (ID INTEGER PRIMARY KEY, NOME TEXT, VALOR REAL);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                           "INSERT INTO SRC SELECT i, 'nome ' || i, i * 1.5 FROM n;"));
}

const QString kBlock =
    QStringLiteral("BEGIN\n"
                   "  FOR r IN (SELECT id, nome, valor FROM src) LOOP\n"
                   "    INSERT INTO dst (id, nome, valor) VALUES (r.id, r.nome, r.valor);\n"
                   "  END LOOP;\n"
                   "END;");

double runBlock(SqliteExecutor& db)
{
    plsql::Binds binds;
    const auto start = std::chrono::steady_clock::now();
    plsql::run(db, kBlock, binds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double runOneByOne(SqliteExecutor& db)
{
    const QString select = QStringLiteral("SELECT id, nome, valor FROM src");
    const QString insert = QStringLiteral("INSERT INTO dst (id, nome, valor) VALUES (:id, :nome, :valor)");
    const auto start = std::chrono::steady_clock::now();
    db.savepoint(QStringLiteral("one_by_one"));
    const plsql::Rows rows = db.execute(select, {});
    plsql::Binds binds{
        {QStringLiteral("id"), {}}, {QStringLiteral("nome"), {}}, {QStringLiteral("valor"), {}}};
    for (const auto& row : rows.rows) {
        for (size_t i = 0; i < 3; ++i)
            binds[i].value = row[i];
        db.execute(insert, binds);
    }
    db.releaseSavepoint(QStringLiteral("one_by_one"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double runRaw(sqlite3* h)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, "SELECT id, nome, valor FROM src", -1, &sel, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO dst (id, nome, valor) VALUES (?, ?, ?)", -1, &ins, nullptr);
    while (sqlite3_step(sel) == SQLITE_ROW) {
        sqlite3_bind_int64(ins, 1, sqlite3_column_int64(sel, 0));
        sqlite3_bind_text(ins, 2, reinterpret_cast<const char*>(sqlite3_column_text(sel, 1)),
                          sqlite3_column_bytes(sel, 1), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 3, sqlite3_column_double(sel, 2));
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Run> void measure(benchmark::State& state, Run run)
{
    SqliteExecutor db;
    prepare(db);
    for (auto _ : state) {
        state.SetIterationTime(run(db));
        state.PauseTiming();
        db.exec(QStringLiteral("DELETE FROM DST"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BlockLoopInsert(benchmark::State& state)
{
    measure(state, runBlock);
}
void BM_OneByOneInsert(benchmark::State& state)
{
    measure(state, runOneByOne);
}
void BM_RawSqliteInsert(benchmark::State& state)
{
    measure(state, [](SqliteExecutor& db) { return runRaw(db.handle()); });
}

BENCHMARK(BM_BlockLoopInsert)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneByOneInsert)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteInsert)->UseManualTime()->Unit(benchmark::kMillisecond);

// The best of a few runs of each, side by side in one process.
void printRatio()
{
    double block = 1e9, oneByOne = 1e9, raw = 1e9;
    for (int i = 0; i < 5; ++i) {
        SqliteExecutor a, b, c;
        prepare(a);
        prepare(b);
        prepare(c);
        block = std::min(block, runBlock(a));
        oneByOne = std::min(oneByOne, runOneByOne(b));
        raw = std::min(raw, runRaw(c.handle()));
    }
    std::printf("block %.1f ms, one by one %.1f ms, raw sqlite3 %.1f ms; block / one by one = %.2f (target "
                "<= 2.00)\n",
                block * 1e3, oneByOne * 1e3, raw * 1e3, block / oneByOne);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatio();
    benchmark::Shutdown();
    return 0;
}
