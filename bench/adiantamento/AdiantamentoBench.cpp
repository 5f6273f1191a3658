// The advance form's query over 5,000 advance and contract titles (100
// suppliers in 25 head-office groups, two companies of one group, an applied
// amount for every third title, a reimbursing receivable for every tenth
// advance): the group conditions and three package functions per row.
// Ours: the form's query opened through the module's dataset layer; sqlite3:
// the statement the dialect runs for it, stepped reading every column.
// Prints the medians and their ratio. Run: scripts/bench
// --benchmark_filter=Adiantamento.
#include "bench/MedianRatio.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/invoice_editor/U_Nota_Entrada_Adiantamento_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kTitulos = 5000;
constexpr int kFornecedores = 100;
const QString kCgc = QStringLiteral("10000000000001");

struct Fixture {
    std::unique_ptr<db::Database> database;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

void exec(db::Database& d, const QString& sql)
{
    d.Execute(sql);
}

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        db::Database& d = *x.database;
        d.StartTransaction();
        exec(d,
             QStringLiteral(
                 "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A'), (2, 'B')"));
        exec(d, QStringLiteral(
                    "INSERT INTO KORDA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)"));
        for (int f = 1; f <= kFornecedores; ++f) {
            const int grupo = (f - 1) / 4 + 1;
            const QString matriz = QString::number(10000000000000LL + grupo);
            const QString cgc = f % 4 == 1 ? matriz : QString::number(20000000000000LL + f);
            exec(d, QStringLiteral("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, "
                                   "CGC_MATRIZ) VALUES (%1, 'FORNECEDOR %1', '%2', %3)")
                        .arg(f)
                        .arg(cgc, f % 4 == 1 ? QStringLiteral("NULL") : u'\'' + matriz + u'\''));
        }
        for (int t = 1; t <= kTitulos; ++t) {
            const int fornecedor = (t - 1) % kFornecedores + 1;
            exec(d, QStringLiteral(
                        "INSERT INTO KORDA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                        "CODIGO_EMPRESA, CODIGO_FORNECEDOR, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR) "
                        "VALUES (%1, 1, %2, 2026, %1, 1000)")
                        .arg(t)
                        .arg(fornecedor));
            exec(d, QStringLiteral(
                        "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, "
                        "CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, "
                        "VALOR, DATA_BAIXA, ID_ADIANTAMENTO_FORNECEDOR) VALUES (%1, '%2', %3, %4, 'ADT-%1', "
                        "TRUNC(SYSDATE) - 30, TRUNC(SYSDATE), 1000, TRUNC(SYSDATE) - 20, %1)")
                        .arg(t)
                        .arg(t % 5 == 0 ? QStringLiteral("T") : QStringLiteral("A"))
                        .arg(t % 2 + 1)
                        .arg(fornecedor));
            if (t % 3 == 0)
                exec(d, QStringLiteral("INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, "
                                       "SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (%1, %1, 400)")
                            .arg(t));
            if (t % 10 == 0) {
                exec(d,
                     QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) "
                                    "VALUES (%1, 100)")
                         .arg(t));
                exec(d, QStringLiteral(
                            "INSERT INTO KORDA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, "
                            "SEQUENCIAL_TITULO_RECEBER) VALUES (%1, %1)")
                            .arg(t));
            }
        }
        d.Commit();
        return x;
    }();
    return f;
}

// The form's query for the first head-office group in company 1.
QString sqlComValores()
{
    QString sql = SQLTituloAdiantamento();
    sql.replace(QStringLiteral(":CGC_FORNECEDOR"), u'\'' + kCgc + u'\'');
    sql.replace(QStringLiteral(":CODIGO_EMPRESA"), QStringLiteral("1"));
    return sql;
}

void BM_Adiantamento_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Query q(f.database.get());
    q.SQL.SetText(SQLTituloAdiantamento());
    int linhas = 0;
    for (auto _ : state) {
        q.Close();
        q.ParamByName(QStringLiteral("CGC_FORNECEDOR")).SetAsString(kCgc);
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(1);
        q.Open();
        linhas = q.RecordCount();
    }
    state.counters["rows"] = linhas;
}

void BM_Adiantamento_Sqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray sql = db::dialect::translate(sqlComValores()).toUtf8();
    sqlite3* h = f.handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql.constData());
        std::abort();
    }
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++linhas;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = linhas;
}

BENCHMARK(BM_Adiantamento_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adiantamento_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("Advance query over %d titles median: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f\n", kTitulos,
                reporter.ms("BM_Adiantamento_Ours"), reporter.ms("BM_Adiantamento_Sqlite"),
                reporter.ratio("BM_Adiantamento_Ours", "BM_Adiantamento_Sqlite"));
    return 0;
}
