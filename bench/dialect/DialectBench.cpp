// Translation cost of the Oracle dialect beside the raw engine's prepare of
// the same (translated) text: a cached translation must stay under a
// microsecond, a first translation of a 300-line, 20-join query under a
// millisecond.
#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kTables = 20;

// A query of the module's shape: 20 tables joined, half of them with (+),
// NVL/DECODE/TO_CHAR/|| in the select list, marker comments and binds.
QString bigQuery() {
    QStringList lines;
    lines << QStringLiteral("SELECT /*PRG #6174*/");
    for (int t = 1; t <= kTables; ++t) {
        const QString a = QStringLiteral("T%1").arg(t);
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
    while (lines.size() < 300)
        lines.insert(lines.size() - 2, QStringLiteral("   AND T1.VALOR >= 0 -- filtro fixo"));
    return lines.join(u'\n');
}

const QString& query() {
    static const QString q = bigQuery();
    return q;
}

sqlite3* schemaDatabase() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db::dialect::install(db);
    for (int t = 1; t <= kTables; ++t) {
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

void BM_TranslateFirst(benchmark::State& state) {
    const QString& sql = query();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::dialect::translateUncached(sql));
    state.SetLabel(
        QStringLiteral("%1 lines, %2 joins").arg(sql.count(u'\n') + 1).arg(kTables - 1).toStdString());
}

void BM_TranslateCachedSameText(benchmark::State& state) {
    const QString& sql = query();
    db::dialect::translate(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::dialect::translate(sql));
}

void BM_TranslateCachedEqualCopy(benchmark::State& state) {
    // A typical short statement rebuilt by the caller each time (hash look-up).
    const QString original = QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) FROM "
                                            "KORDA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA");
    db::dialect::translate(original);
    std::vector<QString> copies;
    for (int i = 0; i < 4096; ++i)
        copies.emplace_back(original.constData(), original.size());
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::dialect::translate(copies[next]));
        next = (next + 1) % copies.size();
    }
}

void BM_SqlitePrepare(benchmark::State& state) {
    sqlite3* db = schemaDatabase();
    const QByteArray sql = db::dialect::translate(query()).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

BENCHMARK(BM_TranslateFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateCachedSameText)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TranslateCachedEqualCopy)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SqlitePrepare)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's time per iteration so the ratios print at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            times[r.benchmark_name()] =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1000.0 : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times; // nanoseconds
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double first = reporter.times["BM_TranslateFirst"];
    const double cached = reporter.times["BM_TranslateCachedSameText"];
    const double copy = reporter.times["BM_TranslateCachedEqualCopy"];
    const double prepare = reporter.times["BM_SqlitePrepare"];
    if (prepare > 0) {
        std::printf(
            "\nfirst translation:  %.1f us (target < 1000 us), %.2fx the raw sqlite3_prepare_v2 (%.1f us)\n",
            first / 1000, first / prepare, prepare / 1000);
        std::printf("cached translation: %.0f ns same text, %.0f ns equal copy (target < 1000 ns), %.4fx the "
                    "prepare\n",
                    cached, copy, cached / prepare);
    }
    benchmark::Shutdown();
    return 0;
}
