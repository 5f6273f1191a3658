// Translation cost of the Oracle dialect beside the raw engine's prepare of
// the same (translated) text: a cached translation must stay under a
// microsecond, a first translation of a 300-line, 20-join query under a
// millisecond. And the per-row cost of what the list's select list calls:
// a 7-pair DECODE over 100,000 rows beside the same choice written as CASE,
// and a host routine called on every row beside a plain SQLite function.
// Ratios are of the medians of the repetitions.
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include "bench/MedianRatio.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Shared by the query text and by the schema it is prepared against, so both cover TAB1 to TAB20.
// Each table adds ten select-list lines, one FROM line and, from T2 on, three WHERE lines; a
// larger value can carry the text past 300 lines, where the padding loop does nothing.
constexpr int kTables = 20;

// A query of the module's shape: 20 tables joined, half of them with (+),
// NVL/DECODE/TO_CHAR/|| in the select list, marker comments and binds.
QString bigQuery()
{
    QStringList lines;
    lines << QStringLiteral("SELECT /*PRG #6174*/");
    for (int t = 1; t <= kTables; ++t) {
        const QString a = QStringLiteral("T%1").arg(t);
        // Each arg() fills every occurrence of the lowest marker left, so %1 takes the alias
        // wherever it stands and %2 then takes the number: for t = 5 the DESCR line reads
        // T5.CODIGO || ' - ' || T5.NOME DESCR_5.
        lines << QStringLiteral("       %1.ID ID_%2,").arg(a).arg(t)
              << QStringLiteral("       NVL(%1.NOME, 'sem nome') NOME_%2,").arg(a).arg(t)
              << QStringLiteral("       DECODE(%1.SITUACAO, 'A', 'Aberta', 'F', 'Fechada', 'Outra') SIT_%2,")
                     .arg(a)
                     .arg(t)
              << QStringLiteral("       TO_CHAR(%1.VALOR, 'FM999G999G990D90') VALOR_%2,").arg(a).arg(t)
              << QStringLiteral("       TO_CHAR(%1.DATA, 'dd/mm/yyyy') DATA_%2,").arg(a).arg(t)
              << QStringLiteral("       %1.CODIGO || ' - ' || %1.NOME DESCR_%2,").arg(a).arg(t)
              << QStringLiteral("       ROUND(%1.VALOR / 3, 2) TERCO_%2,").arg(a).arg(t)
              << QStringLiteral("       TRUNC(%1.DATA) DIA_%2,").arg(a).arg(t)
              << QStringLiteral("       LPAD(%1.CODIGO, 8, '0') COD_%2,").arg(a).arg(t)
              << QStringLiteral("       -- coluna %1").arg(t);
    }
    lines << QStringLiteral("       SYSDATE AGORA");
    lines << QStringLiteral("  FROM KORDA_MAT.TAB1 T1");
    for (int t = 2; t <= kTables; ++t)
        lines << QStringLiteral("     , KORDA_MAT.TAB%1 T%1").arg(t);
    lines << QStringLiteral(" WHERE 1 = 1 /* Clausula WHERE */");
    for (int t = 2; t <= kTables; ++t) {
        // Chains each table to the one before it. Even t takes the outer form, so t = 2 gives
        // T1.ID_PAI = T2.ID(+); odd t takes the plain form plus a bind, so t = 3 gives T2.ID_PAI =
        // T3.ID. With 20 tables that makes 10 outer and 9 plain joins.
        if (t % 2 == 0) {
            lines << QStringLiteral("   AND T%1.ID_PAI = T%2.ID(+)").arg(t - 1).arg(t)
                  << QStringLiteral("   AND T%1.ATIVO(+) = 'S'").arg(t);
        } else {
            lines << QStringLiteral("   AND T%1.ID_PAI = T%2.ID").arg(t - 1).arg(t)
                  << QStringLiteral("   AND T%1.CODIGO_EMPRESA = :P_EMPRESA").arg(t);
        }
        lines << QStringLiteral("   /*FILTRO*/");
    }
    lines << QStringLiteral(
        "   AND T1.DATA BETWEEN TO_DATE(:P_INICIO, 'dd/mm/yyyy') AND TO_DATE(:P_FIM, 'dd/mm/yyyy')");
    lines << QStringLiteral(" /* Clausula ORDER BY */ ORDER BY T1.DATA, T1.ID");
    // The steps above give 282 lines (1 + 200 + 1 + 20 + 1 + 57 + 2), so 18 fillers are added.
    // Inserting at size() - 2 puts them before the date range and keeps ORDER BY last, where SQL
    // requires it.
    while (lines.size() < 300)
        lines.insert(lines.size() - 2, QStringLiteral("   AND T1.VALOR >= 0 -- filtro fixo"));
    // The line breaks carry meaning: a "--" comment runs to the end of its line, so joining with
    // spaces would comment out all that follows "-- coluna 1".
    return lines.join(u'\n');
}

const QString& query()
{
    // Built once, on first use, so the timed loops never pay for assembling the text and all
    // callers see the same QString.
    static const QString q = bigQuery();
    return q;
}

// The caller owns the returned handle and closes it. The tables stay empty, because preparing a
// statement needs their names and columns but no rows.
sqlite3* schemaDatabase()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db::dialect::install(db);
    for (int t = 1; t <= kTables; ++t) {
        // The DDL goes through the same translation as the query, so the qualified table names
        // come out in the form the translated query refers to.
        const QByteArray ddl =
            db::dialect::translate(
                QStringLiteral("CREATE TABLE KORDA_MAT.TAB%1 (ID NUMBER(10), ID_PAI NUMBER(10), "
                               "NOME VARCHAR2(60), SITUACAO CHAR(1), VALOR NUMBER(15,2), DATA DATE, "
                               "CODIGO VARCHAR2(10), ATIVO CHAR(1), CODIGO_EMPRESA NUMBER(4))")
                    .arg(t))
                .toUtf8();
        sqlite3_exec(db, ddl.constData(), nullptr, nullptr, nullptr);
    }
    return db;
}

void BM_TranslateFirst(benchmark::State& state)
{
    const QString& sql = query();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::dialect::translateUncached(sql));
    state.SetLabel(
        QStringLiteral("%1 lines, %2 joins").arg(sql.count(u'\n') + 1).arg(kTables - 1).toStdString());
}

void BM_TranslateCachedSameText(benchmark::State& state)
{
    const QString& sql = query();
    // Warm-up outside the timed loop, so that the first iteration already finds the text
    // translated.
    db::dialect::translate(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::dialect::translate(sql));
}

void BM_TranslateCachedEqualCopy(benchmark::State& state)
{
    // A typical short statement rebuilt by the caller each time (hash look-up).
    const QString original = QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) FROM "
                                            "KORDA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA");
    db::dialect::translate(original);
    std::vector<QString> copies;
    // Building from constData() and size() gives each copy its own character buffer. Copying the
    // QString itself would only share the original's buffer, and the case would no longer differ
    // from the same-text one.
    for (int i = 0; i < 4096; ++i)
        copies.emplace_back(original.constData(), original.size());
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::dialect::translate(copies[next]));
        // Walks the 4096 copies in turn and wraps from index 4095 to 0, so consecutive calls get
        // different buffers with equal contents.
        next = (next + 1) % copies.size();
    }
}

void BM_SqlitePrepare(benchmark::State& state)
{
    sqlite3* db = schemaDatabase();
    // Translated before the loop, so only SQLite's own compile and finalize are timed.
    const QByteArray sql = db::dialect::translate(query()).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            // After SkipWithError the loop has to be left explicitly; break still reaches the
            // sqlite3_close below. The failed prepare leaves stmt null, so there is nothing to
            // finalize.
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // Done in every iteration: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

BENCHMARK(BM_TranslateFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateCachedSameText)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TranslateCachedEqualCopy)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SqlitePrepare)->Unit(benchmark::kMicrosecond);

constexpr int kRows = 100000;

sqlite3* rowsDatabase()
{
    // One database for all the per-row benchmarks, filled on the first call and kept open until
    // the process ends, so callers must not close it. stepAll asks for it before its timed loop,
    // which keeps the filling out of the figures.
    static sqlite3* db = [] {
        sqlite3* h = nullptr;
        sqlite3_open(":memory:", &h);
        db::dialect::install(h);
        sqlite3_exec(h, "CREATE TABLE N (ID INTEGER PRIMARY KEY, SITUACAO TEXT)", nullptr, nullptr, nullptr);
        // One transaction around all the inserts; otherwise each of the 100,000 would be committed
        // on its own.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO N VALUES (?, ?)", -1, &st, nullptr);
        static const char* const situations = "ACRDVOLF";
        for (int r = 1; r <= kRows; ++r) {
            // Cycles through the eight letters: r = 1 gives C, r = 7 gives F, r = 8 gives A. As
            // 100,000 is a multiple of 8, each letter gets 12,500 rows.
            const char s[2] = {situations[r % 8], 0};
            sqlite3_bind_int(st, 1, r);
            // The length 1 leaves out the terminating zero. SQLITE_TRANSIENT makes SQLite copy the
            // text, since s is gone at the end of each pass while the binding lives on.
            sqlite3_bind_text(st, 2, s, 1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // Returns its argument unchanged, as same_value below does, so the two benchmarks differ
        // in the cost of the call and not in the work done.
        db::routines::registerRoutine({QStringLiteral("KORDA_NFE.DESCRICAO_SITUACAO"),
                                       {},
                                       true,
                                       [](sqlite3*, std::vector<rtl::Variant>& args) { return args.at(0); }});
        // Being deterministic does not reduce the calls here: the argument is a column, so SQLite
        // still evaluates the function for each row.
        sqlite3_create_function_v2(
            h, "same_value", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[0]); },
            nullptr, nullptr, nullptr);
        return h;
    }();
    return db;
}

// Prepares the statement once, then makes one full pass over its rows per iteration, so a reported
// time covers kRows rows. The measured expression must be the first column, the only one read.
void stepAll(benchmark::State& state, const QString& sql)
{
    sqlite3* h = rowsDatabase();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(h));
        return;
    }
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Summing the lengths makes each value be fetched as text. For same_value, with one letter
        // per row, a pass ends at 100,000 bytes.
        while (sqlite3_step(st) == SQLITE_ROW)
            bytes += std::size_t(sqlite3_column_bytes(st, 0));
        // Rewinds the statement, so the next iteration starts again from the first row.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
}

// Seven pairs and a default. F is the one stored letter without a pair, so an eighth of the rows
// fall through to 'FECHADA'.
void BM_Decode7(benchmark::State& state)
{
    stepAll(state,
            db::dialect::translate(QStringLiteral(
                "SELECT DECODE(N.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA', 'R', 'DENEGADA', 'D', "
                "'DIVERGENCIAS', 'V', 'ADVERTENCIAS', 'O', 'AG. ANALISE', 'L', 'ANALISADO', 'FECHADA') "
                "FROM N")));
}

// Holds the same pairs in the same order as the DECODE and goes to SQLite untranslated; change
// both together or the ratio loses its meaning. A row needs 4.375 comparisons on average: one for
// A, up to seven for L, and seven for F, which matches none.
void BM_Case7(benchmark::State& state)
{
    stepAll(state, QStringLiteral("SELECT CASE N.SITUACAO WHEN 'A' THEN 'ABERTA' WHEN 'C' THEN 'CANCELADA' "
                                  "WHEN 'R' THEN 'DENEGADA' WHEN 'D' THEN 'DIVERGENCIAS' WHEN 'V' THEN "
                                  "'ADVERTENCIAS' WHEN 'O' THEN 'AG. ANALISE' WHEN 'L' THEN 'ANALISADO' ELSE "
                                  "'FECHADA' END FROM N"));
}

void BM_RoutineCall(benchmark::State& state)
{
    stepAll(state,
            db::dialect::translate(QStringLiteral("SELECT KORDA_NFE.DESCRICAO_SITUACAO(N.SITUACAO) FROM N")));
}

void BM_SqliteFunction(benchmark::State& state)
{
    stepAll(state, QStringLiteral("SELECT same_value(N.SITUACAO) FROM N"));
}

BENCHMARK(BM_Decode7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Case7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFunction)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // The medians are in nanoseconds whatever unit a benchmark is registered with, hence the
    // division by 1000 for microseconds: 500,000 prints as 500.0 us.
    const double first = reporter.median("BM_TranslateFirst");
    const double cached = reporter.median("BM_TranslateCachedSameText");
    const double copy = reporter.median("BM_TranslateCachedEqualCopy");
    const double prepare = reporter.median("BM_SqlitePrepare");
    std::printf("\nmedians of %d repetitions\n", reporter.repetitions("BM_SqlitePrepare"));
    // Guards the divisions by prepare; without a positive median for it the translation lines are
    // left out.
    if (prepare > 0) {
        std::printf(
            "first translation:  %.1f us (target < 1000 us), %.2fx the raw sqlite3_prepare_v2 (%.1f us)\n",
            first / 1000, first / prepare, prepare / 1000);
        std::printf("cached translation: %.0f ns same text, %.0f ns equal copy (target < 1000 ns), %.4fx the "
                    "prepare\n",
                    cached, copy, cached / prepare);
    }
    if (reporter.median("BM_Case7") > 0)
        std::printf("7-pair DECODE over %d rows: %.2f ms, as CASE %.2f ms, ratio %.2f\n", kRows,
                    reporter.ms("BM_Decode7"), reporter.ms("BM_Case7"),
                    reporter.ratio("BM_Decode7", "BM_Case7"));
    // Dividing a whole pass by kRows gives the cost per row: a 20 ms pass is 20,000,000 ns, or 200
    // ns a row.
    if (reporter.median("BM_SqliteFunction") > 0)
        std::printf("host routine per row: %.0f ns, plain SQLite function %.0f ns, ratio %.2f\n",
                    reporter.median("BM_RoutineCall") / kRows, reporter.median("BM_SqliteFunction") / kRows,
                    reporter.ratio("BM_RoutineCall", "BM_SqliteFunction"));
    return 0;
}
