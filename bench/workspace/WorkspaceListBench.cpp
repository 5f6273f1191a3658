// The workspace's invoice list at 25,000, 100,000 and 200,000 invoices
// (2,000 suppliers, 500 clients, five companies, a manifest event for every
// third invoice), before and after ANALYZE: a company's 60-day list and a
// search by supplier name, through the workspace's own query and search
// (Ours), through the same query with the company and the period written as
// plain predicates (Plain: what an index can serve from the start), and as
// the statement the dialect runs, stepped with sqlite3 reading every value
// (Sqlite). Prints the medians and the ratios Ours/Plain (target <= 1.5) and
// Ours/Sqlite. Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/workspace/bench_workspace.
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/dialect/BoundSwitches.h"
#include "platform/rtl/Clock.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kSizes[] = {25000, 100000, 200000};
constexpr int kSuppliers = 2000;
constexpr int kClients = 500;
constexpr int kDays = 600; // entry dates spread over the last 600 days

using bench::exec;

struct Fixture {
    int invoices = 0;
    bool analyzed = false;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TNota_Entrada_Dados> plain;
    QString plainSql;
    double today = 0;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

// The query with the company and the period as plain predicates.
QString plainPredicates(QString sql)
{
    const auto replace = [&sql](const char* from, const char* to) {
        const QString f = QString::fromUtf8(from);
        if (!sql.contains(f))
            std::abort();
        sql.replace(f, QString::fromUtf8(to));
    };
    replace("(N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)",
            "N.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    replace("(N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL OR :ELIMINAR_FILTRO_DATA = 1)",
            "N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL");
    return sql;
}

Fixture build(int kInvoices)
{
    {
        Fixture x;
        x.invoices = kInvoices;
        hostdb::registerInvoiceRoutines();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        db::dialect::setSessionUser(h, QStringLiteral("DEMO"));
        x.today = std::floor(rtl::Now());
        exec(h, "INSERT INTO KORDA_FIS__PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (1, 1058, 'BRASIL')");
        exec(h, "INSERT INTO KORDA_FIN__INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'REAL')");
        exec(h, "INSERT INTO KORDA_FIS__MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, "
                "ELETRONICO) VALUES (1, '55', 'NOTA FISCAL ELETRONICA', 1)");
        exec(h,
             "INSERT INTO KORDA_MAT__CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
             "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD) VALUES (1, 'COMPRA DE MATERIA-PRIMA', 1, 0, 1)");
        for (int e = 1; e <= 5; ++e) {
            char sql[300];
            std::snprintf(
                sql, sizeof sql,
                "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES "
                "(%d, 'EMPRESA %d LTDA', '1122233300%02d81', 'MS', 1)",
                e, e, e);
            exec(h, sql);
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO KORDA__EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('DEMO', %d)",
                          e);
            exec(h, sql);
        }
        exec(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, SITUACAO) "
            "VALUES (?, ?, ?, 'SP', 'A')",
            -1, &st, nullptr);
        char text[96];
        for (int s = 1; s <= kSuppliers; ++s) {
            sqlite3_bind_int(st, 1, s);
            int n = std::snprintf(text, sizeof text, "FORNECEDOR DE MATERIAIS %04d LTDA", s);
            sqlite3_bind_text(st, 2, text, n, SQLITE_TRANSIENT);
            n = std::snprintf(text, sizeof text, "%014d", 10000000 + s);
            sqlite3_bind_text(st, 3, text, n, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_FIN__CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF) "
                           "VALUES (?, ?, ?, NULL, 'MS')",
                           -1, &st, nullptr);
        for (int c = 1; c <= kClients; ++c) {
            sqlite3_bind_int(st, 1, c);
            const int n = std::snprintf(text, sizeof text, "CLIENTE %04d", c);
            sqlite3_bind_text(st, 2, text, n, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, text, n, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
            "CODIGO_FORNECEDOR, "
            "CODIGO_CLIENTE, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, "
            "VALOR_TOTAL, "
            "SENHA, CONFERIDA, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA, ID_MODELO_DOCUMENTO_EFD, "
            "CHAVE_ACESSO_NFE, IMPORTADA, TIPO_FRETE, CODIGO_INDICE) "
            "VALUES (?, ?, ?, ?, ?, '1', 'NFE', ?, ?, ?, ?, ?, 'N', ?, 'M', 1, 1, ?, 0, 'C', 1)",
            -1, &st, nullptr);
        sqlite3_stmt* hm = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_NFE__HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
            "DATA_EVENTO) VALUES (?, ?, 'CO', ?)",
            -1, &hm, nullptr);
        static const char* const situations = "AAAADVFFFOLC";
        for (int r = 1; r <= kInvoices; ++r) {
            const bool client = r % 20 == 0;
            const double entry = x.today - (r % kDays);
            sqlite3_bind_int(st, 1, r);
            sqlite3_bind_int(st, 2, r % 5 + 1);
            if (client) {
                sqlite3_bind_null(st, 3);
                sqlite3_bind_int(st, 4, r % kClients + 1);
            } else {
                sqlite3_bind_int(st, 3, r % kSuppliers + 1);
                sqlite3_bind_null(st, 4);
            }
            sqlite3_bind_int(st, 5, 1000 + r);
            sqlite3_bind_double(st, 6, entry - 1);
            sqlite3_bind_double(st, 7, entry);
            sqlite3_bind_double(st, 8, (r % 9000) * 1.37 + 10);
            sqlite3_bind_double(st, 9, (r % 9000) * 1.37 + 10);
            sqlite3_bind_int(st, 10, r);
            const char situation[2] = {situations[r % 12], 0};
            sqlite3_bind_text(st, 11, situation, 1, SQLITE_TRANSIENT);
            const int n = std::snprintf(text, sizeof text, "5026%014d55001%09d1%08d",
                                        10000000 + r % kSuppliers, 1000 + r, r);
            sqlite3_bind_text(st, 12, text, n, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
            if (r % 3 == 0) {
                sqlite3_bind_int(hm, 1, r);
                sqlite3_bind_text(hm, 2, text, n, SQLITE_TRANSIENT);
                sqlite3_bind_double(hm, 3, entry);
                sqlite3_step(hm);
                sqlite3_reset(hm);
            }
        }
        sqlite3_finalize(st);
        sqlite3_finalize(hm);
        exec(h, "COMMIT");
        x.dados = std::make_unique<TNota_Entrada_Dados>(*x.database);
        x.plain = std::make_unique<TNota_Entrada_Dados>(*x.database);
        x.plainSql = plainPredicates(x.dados->SQLOriginalNotaEntrada);
        return x;
    }
}

// One database at a time (the largest takes a few hundred megabytes).
Fixture& fixture(int invoices, bool analyzed)
{
    static Fixture f;
    if (f.invoices != invoices) {
        f.plain.reset(); // the datasets go before their database
        f.dados.reset();
        f.database.reset();
        f = build(invoices);
    }
    if (f.analyzed != analyzed) {
        if (analyzed)
            exec(f.handle(), "ANALYZE");
        else
            exec(f.handle(), "DROP TABLE IF EXISTS sqlite_stat1; DROP TABLE IF EXISTS sqlite_stat4; "
                             "ANALYZE sqlite_schema");
        f.analyzed = analyzed;
    }
    return f;
}

// The workspace's search of the invoice tab: company 1, the first showing's
// situations, the last 60 days; `name` searches "Nome Emitente" containing it.
struct Arm {
    int invoices;
    bool analyzed;
    QString name;
};

db::Query& openList(const Arm& arm, bool plain = false)
{
    Fixture& f = fixture(arm.invoices, arm.analyzed);
    TNota_Entrada_Dados& d = plain ? *f.plain : *f.dados;
    PesquisaNotasEntrada(d.Q_Nota_Entrada, plain ? f.plainSql : d.SQLOriginalNotaEntrada, 1,
                         arm.name.isEmpty() ? cpDocumento : cpNomeEmitente, QStringLiteral("Contendo"),
                         arm.name, TSituacoesPesquisa(), f.today - 60, f.today);
    return d.Q_Nota_Entrada;
}

void Ours(benchmark::State& state, const Arm& arm, bool plain)
{
    fixture(arm.invoices, arm.analyzed); // the database is built outside the timing
    std::int64_t rows = 0;
    for (auto _ : state) {
        db::Query& q = openList(arm, plain);
        rows = q.RecordCount();
        benchmark::DoNotOptimize(q.Fields(0).AsInteger());
    }
    state.counters["rows"] = double(rows);
}

// The statement the dataset ran, stepped with sqlite3 and every value read.
// The statement the dataset ran (for the values bound), stepped with sqlite3
// and every value read.
void Raw(benchmark::State& state, const Arm& arm)
{
    db::Query& q = openList(arm);
    const QString sql = db::dialect::translate(q.SQL.Text());
    const auto switches = db::dialect::boundSwitches(sql);
    const QString run = db::dialect::specialize(sql, *switches, [&q](const QString& name) {
        const db::Param* p = q.Params.FindParam(name);
        return std::optional<rtl::Variant>(p ? p->Value() : rtl::Variant());
    });
    sqlite3* h = fixture(arm.invoices, arm.analyzed).handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, run.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(h));
        return;
    }
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* pname = sqlite3_bind_parameter_name(st, i);
        db::Param* p = pname ? q.Params.FindParam(QString::fromUtf8(pname + 1)) : nullptr;
        if (!p || p->IsNull())
            sqlite3_bind_null(st, i);
        else if (p->Value().isNumeric())
            sqlite3_bind_double(st, i, p->Value().toFloat());
        else {
            const QByteArray t = p->Value().toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    bytes += std::size_t(sqlite3_column_bytes(st, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

// Suppliers 1 to 99: a part of the period's invoices of company 1.
const QString kName = QStringLiteral("MATERIAIS 00");

std::string armName(const char* what, int invoices, bool analyzed, const char* how)
{
    return std::string("BM_") + what + "/" + std::to_string(invoices / 1000) + "k/" +
           (analyzed ? "analyzed" : "plain_stats") + "/" + how;
}

void registerArms()
{
    for (int invoices : kSizes)
        for (bool analyzed : {false, true})
            for (const char* what : {"List60Days", "SearchSupplierName"}) {
                const Arm arm{invoices, analyzed, std::strcmp(what, "List60Days") == 0 ? QString() : kName};
                benchmark::RegisterBenchmark(armName(what, invoices, analyzed, "Ours").c_str(),
                                             [arm](benchmark::State& s) { Ours(s, arm, false); })
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(armName(what, invoices, analyzed, "Plain").c_str(),
                                             [arm](benchmark::State& s) { Ours(s, arm, true); })
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(armName(what, invoices, analyzed, "Sqlite").c_str(),
                                             [arm](benchmark::State& s) { Raw(s, arm); })
                    ->Unit(benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    registerArms();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmedians; Ours/Plain target <= 1.5\n");
    for (int invoices : kSizes)
        for (bool analyzed : {false, true})
            for (const char* what : {"List60Days", "SearchSupplierName"}) {
                const std::string ours = armName(what, invoices, analyzed, "Ours");
                const std::string plain = armName(what, invoices, analyzed, "Plain");
                const std::string raw = armName(what, invoices, analyzed, "Sqlite");
                if (reporter.median(ours) <= 0)
                    continue;
                std::printf(
                    "%-20s %4dk %-8s ours %6.2f ms, plain %6.2f ms, sqlite3 %6.2f ms, ours/plain %.2f, "
                    "ours/sqlite3 %.2f\n",
                    what, invoices / 1000, analyzed ? "ANALYZE" : "no stats", reporter.ms(ours),
                    reporter.ms(plain), reporter.ms(raw), reporter.ratio(ours, plain),
                    reporter.ratio(ours, raw));
            }
    benchmark::Shutdown();
    return 0;
}
