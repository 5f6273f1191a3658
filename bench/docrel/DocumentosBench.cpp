// An invoice's related documents: the tab's list of 300 related incoming
// invoices (the eight-branch union), and a manifest of 300 outgoing invoices
// turned into 300 rows (its selection and one insert block per invoice, in a
// transaction rolled back after each run), through our datasets and blocks
// (Ours) and as the statements the dialect runs, stepped with sqlite3 (Sqlite).
// Prints the medians and the ratios Ours/Sqlite. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/docrel/bench_docrel.
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace sql = documentos_sql;

namespace {

// Sets the size of both workloads, the related incoming invoices and the manifest's outgoing ones,
// and is printed as such by main.
constexpr int kDocumentos = 300;

// Aborts on any error after printing the message and the statement, so no benchmark runs on a
// half-filled database or outside its transaction.
void exec(sqlite3* h, const char* text)
{
    char* error = nullptr;
    if (sqlite3_exec(h, text, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error ? error : "?", text);
        std::abort();
    }
}

// Invoice 1 relates invoices 2 to 301 of supplier 1; manifest 50 carries
// outgoing invoices 1 to 300.
std::unique_ptr<db::Database> build()
{
    hostdb::registerInvoiceRoutines();
    auto database = hostdb::createDatabase(QStringLiteral(":memory:"));
    sqlite3* h = static_cast<sqlite3*>(database->Handle());
    // The inserts go straight to sqlite3 without the dialect, so they name the tables in their
    // stored form, with a double underscore after the schema. The single transaction avoids a
    // commit per row.
    exec(h, "BEGIN");
    exec(
        h,
        "INSERT INTO KORDA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, SITUACAO, ID_ENTIDADE) "
        "VALUES (1, 'FORNECEDOR DE MATERIAIS LTDA', '11222333000181', 'MS', 'A', 10)");
    exec(h, "INSERT INTO KORDA_FIN__CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
            "VALUES (1, 'CLIENTE', 'CLIENTE LTDA', '45543915000181', 'MS', 20)");
    exec(h, "INSERT INTO KORDA_VEN__ROMANEIO (SEQUENCIAL_ROMANEIO, TRANSBORDO_CARGA) VALUES (50, 0)");
    // snprintf cuts longer text at 399 characters. A cut INSERT would lose its closing
    // parenthesis, and exec would then abort.
    char text[400];
    // Runs to 301 because invoice 1 is the one that owns the list. n = 2 creates incoming invoice
    // 2, relation 100002 and outgoing invoice 1; n = 301 creates incoming invoice 301, relation
    // 100301 and outgoing invoice 300.
    for (int n = 1; n <= kDocumentos + 1; ++n) {
        std::snprintf(
            text, sizeof text,
            "INSERT INTO KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
            "CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, "
            "SITUACAO) VALUES (%d, 1, 1, %d, '1', 'NFE', 46000, 46001, %d.5, 'A')",
            n, 1000 + n, n);
        exec(h, text);
        // Invoice 1 is not related to itself and has no outgoing counterpart, which leaves exactly
        // 300 of each.
        if (n == 1)
            continue;
        std::snprintf(text, sizeof text,
                      "INSERT INTO KORDA_MAT__NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                      "SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_ENTRADA_RELACIONADA, VALOR_RATEIO) "
                      "VALUES (%d, 1, 'E', %d, 1)",
                      100000 + n, n);
        exec(h, text);
        std::snprintf(
            text, sizeof text,
            "INSERT INTO KORDA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "ESPECIE, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SITUACAO, VALOR_TOTAL) "
            "VALUES (%d, 1, %d, '1', 'NFE', 1, 50, 'A', 10)",
            n - 1, 5000 + n);
        exec(h, text);
    }
    exec(h, "COMMIT");
    return database;
}

db::Database& fixture()
{
    // All four benchmarks share this database, built on first use. Both sides have to go through
    // the same connection, since a second one opened on ":memory:" would see its own empty
    // database.
    static std::unique_ptr<db::Database> database = build();
    return *database;
}

// The connection still belongs to the Database object; callers use it but must not close it.
sqlite3* handle()
{
    return static_cast<sqlite3*>(fixture().Handle());
}

// The dialect's text of a statement, prepared with sqlite3.
sqlite3_stmt* prepare(const QString& oracle)
{
    // The caller finalizes the returned statement. The local text may go away, because
    // sqlite3_prepare_v2 keeps its own copy. A failure prints the translated text, the one SQLite
    // rejected, and aborts.
    sqlite3_stmt* st = nullptr;
    const QByteArray text = db::dialect::translate(oracle).toUtf8();
    if (sqlite3_prepare_v2(handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(handle()), text.constData());
        std::abort();
    }
    return st;
}

void bind(sqlite3_stmt* st, const char* name, double value)
{
    // Compares without case and skips the prefix character, so "romaneio" matches :ROMANEIO. The
    // loop does not stop at the first match, because SQLite treats :Romaneio and :ROMANEIO as two
    // parameters. A name that matches none binds nothing and raises no error.
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* p = sqlite3_bind_parameter_name(st, i);
        if (p && qstricmp(p + 1, name) == 0)
            sqlite3_bind_double(st, i, value);
    }
}

// Reads every column of every row, text by its length and the rest as a double, so that SQLite has
// to produce each value. rows restarts at 0, so it holds the count of one pass and not a running
// total.
std::size_t readAll(sqlite3_stmt* st, std::int64_t& rows)
{
    std::size_t bytes = 0;
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                bytes += std::size_t(sqlite3_column_bytes(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
    }
    // Rewinds but keeps the bindings, so the caller can run the same query again without binding
    // anew.
    sqlite3_reset(st);
    return bytes;
}

void BM_Lista_Ours(benchmark::State& state)
{
    db::Query q(&fixture());
    q.SQL.SetText(sql::Lista());
    // Set once before the loop; the iterations reopen the query with the same value.
    q.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsInteger(1);
    int rows = 0;
    for (auto _ : state) {
        // Closing first makes each Open run the query again instead of finding the dataset already
        // open.
        q.Close();
        q.Open();
        rows = q.RecordCount();
        benchmark::DoNotOptimize(q.Fields(0).AsString());
    }
    // Both list benchmarks report their row count, so a difference between the two sides shows up
    // beside the times.
    state.counters["rows"] = rows;
}

void BM_Lista_Sqlite(benchmark::State& state)
{
    sqlite3_stmt* st = prepare(sql::Lista());
    bind(st, "sequencial_nota_entrada", 1);
    std::int64_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(st, rows));
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

void BM_Romaneio_Ours(benchmark::State& state)
{
    db::Database& d = fixture();
    db::Query insere(&d);
    // The insert's text is set once and only its parameters change per invoice, as the Sqlite side
    // prepares its statement once.
    insere.SQL.SetText(sql::InsereNotasRomaneioRef());
    int rows = 0;
    for (auto _ : state) {
        // The transaction is opened and rolled back within the timed part on both sides. Without
        // the rollback each iteration would leave 300 more rows for invoice 1 in the database that
        // the other benchmarks share.
        d.StartTransaction();
        auto notas =
            sql::Abre(d, sql::NotasRomaneio(false),
                      {{QStringLiteral("romaneio"), 50}, {QStringLiteral("sequencial_nota_entrada"), 1}});
        rows = 0;
        for (; !notas->Eof(); notas->Next(), ++rows) {
            insere.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsInteger(1);
            insere.ParamByName(QStringLiteral("NOTA_ENTRADA_RELACIONADA")).SetAsInteger(0);
            insere.ParamByName(QStringLiteral("NOTA_SAIDA_RELACIONADA"))
                .SetValue(notas->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Value());
            insere.ParamByName(QStringLiteral("TIPO")).SetAsString(QStringLiteral("S"));
            insere.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
                .SetValue(notas->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value());
            insere.ExecSQL();
        }
        d.Rollback();
    }
    state.counters["rows"] = rows;
}

// The block's insert as the dialect writes it, once per outgoing invoice.
void BM_Romaneio_Sqlite(benchmark::State& state)
{
    sqlite3_stmt* notas = prepare(sql::NotasRomaneio(false));
    bind(notas, "romaneio", 50);
    bind(notas, "sequencial_nota_entrada", 1);
    QString bloco = sql::InsereNotasRomaneioRef();
    // Cuts the insert out of its block: the text from the first "INSERT", matched by case, up to
    // but without the last semicolon. A text such as "BEGIN INSERT INTO X VALUES (:A); END" would
    // leave "INSERT INTO X VALUES (:A)".
    bloco = bloco.mid(bloco.indexOf(QStringLiteral("INSERT")));
    bloco = bloco.left(bloco.lastIndexOf(u';'));
    sqlite3_stmt* insere = prepare(bloco);
    int rows = 0;
    for (auto _ : state) {
        exec(handle(), "BEGIN");
        rows = 0;
        while (sqlite3_step(notas) == SQLITE_ROW) {
            bind(insere, "SEQUENCIAL_NOTA_ENTRADA", 1);
            bind(insere, "NOTA_ENTRADA_RELACIONADA", 0);
            // Columns 0 and 1 are read by position and take the place of SEQUENCIAL_NOTA_SAIDA and
            // SEQUENCIAL_ROMANEIO, which the Ours side reads by name. Reordering the select list
            // would put wrong values here without an error.
            bind(insere, "NOTA_SAIDA_RELACIONADA", sqlite3_column_double(notas, 0));
            // bind only takes numbers, so the text parameter has its own loop with the same name
            // matching. SQLITE_STATIC suits the literal, which outlives the statement.
            for (int i = 1; i <= sqlite3_bind_parameter_count(insere); ++i)
                if (const char* p = sqlite3_bind_parameter_name(insere, i); p && qstricmp(p + 1, "TIPO") == 0)
                    sqlite3_bind_text(insere, i, "S", 1, SQLITE_STATIC);
            bind(insere, "SEQUENCIAL_ROMANEIO", sqlite3_column_double(notas, 1));
            sqlite3_step(insere);
            // The insert returns no rows, so one step completes it; the reset then allows the
            // binds for the next invoice.
            sqlite3_reset(insere);
            ++rows;
        }
        // Ends the read before the transaction is rolled back and rewinds the select for the next
        // iteration.
        sqlite3_reset(notas);
        exec(handle(), "ROLLBACK");
    }
    sqlite3_finalize(notas);
    sqlite3_finalize(insere);
    state.counters["rows"] = rows;
}

BENCHMARK(BM_Lista_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lista_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Romaneio_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Romaneio_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created ahead of the benchmarks, and so before the first call to fixture() builds the
    // database.
    QCoreApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // The names passed to the reporter must match the benchmark functions. A ratio above 1 means
    // our side is slower: 3 ms against 2 ms prints 1.50.
    std::printf("list of %d documents: ours %.3f ms, sqlite3 %.3f ms, ratio %.2f\n", kDocumentos,
                reporter.ms("BM_Lista_Ours"), reporter.ms("BM_Lista_Sqlite"),
                reporter.ratio("BM_Lista_Ours", "BM_Lista_Sqlite"));
    std::printf("manifest of %d invoices: ours %.3f ms, sqlite3 %.3f ms, ratio %.2f\n", kDocumentos,
                reporter.ms("BM_Romaneio_Ours"), reporter.ms("BM_Romaneio_Sqlite"),
                reporter.ratio("BM_Romaneio_Ours", "BM_Romaneio_Sqlite"));
    std::fflush(stdout);
    return 0;
}
