// The expedition file and the carriers' e-mails of a load list.
// CSV: 2,000 rows x 25 columns (10 numbers under a decimal mask, 10 texts
// padded to a width, 5 dates) and 10,000 rows x 20 columns (8 numbers, 8
// texts, 4 dates) written by the layout writer; sqlite3: the same rows read
// column by column as text. Carriers: one load of 500 authorised
// invoices, its carrier with 3 addresses (50 mails x 3 queued, each committed
// on its own); sqlite3: the same job (the key list, the load query, the
// look-ups, the 150 inserts, each in its own transaction).
// Prints the medians and their ratios. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/expedicao/bench_expedicao.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivoLayout.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_EmailTransportadora.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Rows of the 25-column table; the 20-column one has its own count below.
constexpr int kLinhas = 2000;
// Invoices of the one load. The raw side takes them in groups of ten, so 500 give 50 mails for
// each of the 3 addresses.
constexpr int kNotas = 500;

// What the benchmarks share: the loaded database, the core working on it and the two selections.
// The core holds a plain pointer to the database, so it is declared after it and is destroyed
// first.
struct Fixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<EdocManagerCore> nucleo;
    std::string selecaoCsv;
    std::string selecaoCsv20;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

// Describes a table to generate: its name, its layout's id, its rows and how many columns of each
// kind. The layout's id times 100 is also the base of the field ids (101 to 125 and 201 to 220),
// so a table must stay under 100 columns.
struct TabelaCsv {
    const char* nome;
    int layout, linhas, numeros, textos, datas;
};

constexpr TabelaCsv kCsv25{"KORDA_VEN__BENCH_EXPEDICAO", 1, kLinhas, 10, 10, 5};
constexpr TabelaCsv kCsv20{"KORDA_VEN__BENCH_EXPEDICAO_20", 2, 10000, 8, 8, 4};

// The table, its rows and its layout's fields; returns the selection.
std::string criaTabelaCsv(sqlite3* h, const TabelaCsv& t)
{
    // Numbers come first, then texts, then dates; the rows, the layout's fields and the selection
    // repeat that order. The text and date parts begin with a comma, so a table needs at least one
    // number column.
    std::string colunas;
    for (int i = 1; i <= t.numeros; ++i)
        colunas.append(colunas.empty() ? "" : ", ")
            .append("N")
            .append(std::to_string(i))
            .append(" NUMBER(15,2)");
    for (int i = 1; i <= t.textos; ++i)
        colunas += ", T" + std::to_string(i) + " VARCHAR2(30)";
    for (int i = 1; i <= t.datas; ++i)
        colunas += ", D" + std::to_string(i) + " DATE";
    bench::exec(h, (std::string("CREATE TABLE ") + t.nome + " (" + colunas + ")").c_str());
    for (int r = 0; r < t.linhas; ++r) {
        std::string v;
        // Each number is ten times the row plus the column, with a fixed .25: row 3, column 2
        // holds 32.25. The largest, 99998.25, still fits the mask's integer digits.
        for (int i = 1; i <= t.numeros; ++i)
            v.append(v.empty() ? "" : ", ").append(std::to_string(r * 10 + i)).append(".25");
        for (int i = 1; i <= t.textos; ++i)
            v += ", 'TEXTO " + std::to_string(r) + "-" + std::to_string(i) + "'";
        // The dates start again after 300 rows: row 301, column 2 gives 46000 + 1 + 2 = 46003.
        for (int i = 1; i <= t.datas; ++i)
            v += ", " + std::to_string(46000 + r % 300 + i);
        bench::exec(h, (std::string("INSERT INTO ") + t.nome + " VALUES (" + v + ")").c_str());
    }
    const int total = t.numeros + t.textos + t.datas;
    for (int n = 1; n <= total; ++n) {
        // The position decides the kind. With 10 numbers and 10 texts, fields 1 to 10 get the
        // decimal mask, 11 to 20 the text mask, and 21 to 25, the dates, an empty format.
        const char* formato = n <= t.numeros              ? "99999990,00"
                              : n <= t.numeros + t.textos ? "XXXXXXXXXXXXXXXXXXXX"
                                                          : "";
        // The fields are called C1, C2 and so on, not after the table's columns. ORDEM gives the
        // position, which matches the order of the columns in the selection.
        bench::exec(h, ("INSERT INTO KORDA_VEN__LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
                        "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (" +
                        std::to_string(t.layout * 100 + n) + ", " + std::to_string(t.layout) + ", 'C" +
                        std::to_string(n) + "', '" + formato + "', " + std::to_string(n) + ")")
                           .c_str());
    }
    // The selection lists the columns in the order of the layout's fields. The date aliases, such
    // as "Data 1", are quoted because they contain a space.
    std::string sel;
    for (int i = 1; i <= t.numeros; ++i)
        sel.append(sel.empty() ? "" : ", ").append("N").append(std::to_string(i));
    for (int i = 1; i <= t.textos; ++i)
        sel += ", T" + std::to_string(i);
    for (int i = 1; i <= t.datas; ++i)
        sel += ", D" + std::to_string(i) + " AS \"Data " + std::to_string(i) + "\"";
    return "SELECT " + sel + " FROM " + t.nome;
}

// Loads the data on the first call and returns the same object afterwards. The benchmarks call it
// before their timed loops, so the loading stays out of the figures.
Fixture& fixture()
{
    // Returning the local object doesn't move the database itself, which sits behind a unique_ptr.
    // The pointer given to the core therefore stays valid.
    static Fixture f = [] {
        Fixture x;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        DBSync(nullptr, h, nullptr);
        // One transaction for the 12,000 CSV rows and the load list, rather than a commit for each
        // insert.
        bench::exec(h, "BEGIN");
        x.selecaoCsv = criaTabelaCsv(h, kCsv25);
        x.selecaoCsv20 = criaTabelaCsv(h, kCsv20);

        // The load list of the carriers' mails.
        bench::exec(h,
                    "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, MAIL_FATURAMENTO_SAIDA) "
                    "VALUES (1, 'MATRIZ', 'fat@matriz')");
        bench::exec(h, "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, NOME) VALUES (60, 'TRANSPORTES')");
        // The addresses e1@transp to e3@transp; the raw benchmark builds the same three as its
        // recipients.
        for (int e = 1; e <= 3; ++e)
            bench::exec(h,
                        ("INSERT INTO KORDA_VEN__ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                         "EMAIL) VALUES (" +
                         std::to_string(e) + ", 60, 'FA', 'e" + std::to_string(e) + "@transp')")
                            .c_str());
        // Ties the chain together: load 9000 names carrier 5, which names entity 60, owner of the
        // addresses, and text 40, the template. The raw statements carry some of these ids as
        // literals, so a change here must be made there too.
        bench::exec(
            h, "INSERT INTO KORDA_VEN__TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
               "ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (5, 'TRANSPORTES', 60, 1, 40)");
        // The words between angle brackets are placeholders. The raw side writes the finished
        // subject, 'Romaneio 9000', as a literal.
        bench::exec(
            h, "INSERT INTO KORDA__AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
               "VALUES (40, 3, 'Romaneio <sequencial_romaneio>', '<lista_dados_notas>')");
        bench::exec(h, "INSERT INTO KORDA_VEN__ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA, "
                       "PLACA_VEICULO) VALUES (9000, 5, 'ABC1D23')");
        // One number from 70001 to 70500 serves as the invoice's id, the outgoing note's id and
        // the order's id, so the joins match one to one. The 500 notes all belong to load 9000.
        for (int n = 1; n <= kNotas; ++n) {
            const std::string id = std::to_string(70000 + n);
            bench::exec(h, ("INSERT INTO KORDA_NFE__NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, "
                            "NUMERO_DOCUMENTO, CHAVE_ACESSO, DATA_EMISSAO) VALUES (" +
                            id + ", 1, 'A', " + std::to_string(n) + ", 'CHAVE" + id + "', 46300)")
                               .c_str());
            bench::exec(
                h, ("INSERT INTO KORDA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                    "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, PESO_BRUTO, VALOR_TOTAL) "
                    "VALUES (" +
                    id + ", 1, " + std::to_string(n) + ", " + id + ", 9000, " + id + ", 1250.5, 980.25)")
                       .c_str());
        }
        bench::exec(h, "COMMIT");
        x.nucleo = std::make_unique<EdocManagerCore>(x.database.get(), std::make_unique<TEdocClienteWeb>());
        // Fills key list 1 with the 500 invoice ids. Both carriers' benchmarks read their
        // selection through this list, so it must remain filled while they run.
        LimpaClausulaIn(1);
        for (int n = 1; n <= kNotas; ++n)
            InsereClausulaIn(1, rtl::Variant(70000 + n));
        return x;
    }();
    return f;
}

// Times the whole job of a file: opening the query, setting up the layout and writing the rows.
void csvOurs(benchmark::State& state, const std::string& selecao, int layout)
{
    Fixture& f = fixture();
    const QString arquivo = QDir::temp().filePath(QStringLiteral("bench_expedicao.csv"));
    for (auto _ : state) {
        // A new query and a new layout object in each round, so that no round profits from what an
        // earlier one had opened or read.
        db::Query q(f.database.get());
        q.SQL.SetText(QString::fromStdString(selecao));
        q.Open();
        TArquivoLayout(f.database.get(), layout).gerarArquivoCsv(q, arquivo);
    }
    QFile::remove(arquivo);
}

// The floor for the same selection: step through the rows and take each column as text, with no
// mask, no padding and no file. The column count must equal that of the selection.
void csvSqlite(benchmark::State& state, const std::string& selecao, int colunas)
{
    Fixture& f = fixture();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.handle(), selecao.c_str(), -1, &st, nullptr);
    for (auto _ : state) {
        std::size_t total = 0;
        // Asking for the bytes of a number or a date already makes sqlite turn it into text, so
        // that conversion is part of the measured time.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < colunas; ++c)
                total += std::size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) ? 1 : 0);
        // Rewinds the statement so that the next round reads the rows from the start; it was
        // prepared once, outside the timing.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
}

void BM_Csv_Ours(benchmark::State& state)
{
    csvOurs(state, fixture().selecaoCsv, kCsv25.layout);
}

void BM_Csv_Sqlite(benchmark::State& state)
{
    // The 25 is the 10 + 10 + 5 columns of kCsv25 and has to follow it.
    csvSqlite(state, fixture().selecaoCsv, 25);
}

void BM_Csv20_Ours(benchmark::State& state)
{
    csvOurs(state, fixture().selecaoCsv20, kCsv20.layout);
}

void BM_Csv20_Sqlite(benchmark::State& state)
{
    // The 20 is the 8 + 8 + 4 columns of kCsv20 and has to follow it.
    csvSqlite(state, fixture().selecaoCsv20, 20);
}

// Empties the notifications between rounds, so that each round inserts into an empty table and the
// rounds cost the same.
void limpaNotificacoes(sqlite3* h)
{
    bench::exec(h, "DELETE FROM KORDA__NOTIFICACAO");
}

void BM_Transportadora_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Query selecao(f.database.get());
    // The names with a dot go through db::Query. The raw statements below speak to sqlite directly
    // and use the stored names, with two underscores.
    selecao.SQL.SetText(
        QStringLiteral("SELECT N.ID_NOTA_FISCAL, N.SITUACAO, N.CODIGO_EMPRESA FROM "
                       "KORDA_NFE.NOTA_FISCAL N WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM "
                       "KORDA.CLAUSULA_IN WHERE CHAVE = 1)"));
    // Opened once, before the loop, so this selection is not in the module's time.
    selecao.Open();
    for (auto _ : state) {
        TEmailTransportadora(*f.nucleo).EnviarEmailTransportadora(selecao);
        // The clean-up is no part of the job, so the clock stops for it.
        state.PauseTiming();
        limpaNotificacoes(f.handle());
        state.ResumeTiming();
    }
}

// Prepares a statement or ends the program with sqlite's message and the SQL. The caller owns the
// result and must finalise it.
sqlite3_stmt* prepara(sqlite3* h, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql);
        std::abort();
    }
    return s;
}

// Steps a statement through its rows, reading each column as text.
std::size_t le(sqlite3_stmt* s)
{
    // Counts the columns that are not null, which gives the reading a result to keep. The reset at
    // the end lets the same statement be run again.
    std::size_t lidos = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            lidos += sqlite3_column_text(s, c) != nullptr;
    sqlite3_reset(s);
    return lidos;
}

// The same job as ours: the key list refilled in one transaction, the load
// query read whole, the template and the addresses looked up per group of
// ten, each notification's identifier taken from its sequence and the
// notification committed on its own.
void BM_Transportadora_Sqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    sqlite3* h = f.handle();
    sqlite3_stmt* selecao = prepara(
        h, "SELECT N.ID_NOTA_FISCAL, N.SITUACAO, N.CODIGO_EMPRESA FROM KORDA_NFE__NOTA_FISCAL N WHERE "
           "N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA__CLAUSULA_IN WHERE CHAVE = 1)");
    // List 15 is the job's own, apart from list 1, which the selection is reading while this one
    // is filled.
    sqlite3_stmt* limpa = prepara(h, "DELETE FROM KORDA__CLAUSULA_IN WHERE CHAVE = 15");
    sqlite3_stmt* chave = prepara(h, "INSERT INTO KORDA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, ?1)");
    // Finds the loads that hold a listed invoice, then brings the invoices of those loads. Here
    // that is load 9000 with its 500 rows, in the order of their note numbers.
    sqlite3_stmt* carga = prepara(
        h,
        "SELECT R.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRANSPORTADORA, T.ID_AUTO_TEXTO, NS.SEQUENCIAL_PEDIDO, "
        "NS.NOTA_SAIDA, N.DATA_EMISSAO, N.CHAVE_ACESSO, NS.PESO_BRUTO, NS.VALOR_TOTAL, R.PLACA_VEICULO, "
        "T.RAZAO_SOCIAL, N.ID_NOTA_FISCAL FROM KORDA_VEN__TRANSPORTADORA T, KORDA_NFE__NOTA_FISCAL N, "
        "KORDA_MAT__NOTA_SAIDA NS, KORDA_VEN__ROMANEIO R, KORDA_VEN__ENTIDADE E WHERE NS.ID_NOTA_FISCAL = "
        "N.ID_NOTA_FISCAL AND R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO AND "
        "T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA AND E.ID_ENTIDADE = T.ID_ENTIDADE AND "
        "T.ENVIAR_EMAIL_TRANSPORTADORA = 1 AND R.SEQUENCIAL_ROMANEIO IN (SELECT S.SEQUENCIAL_ROMANEIO FROM "
        "KORDA_MAT__NOTA_SAIDA S WHERE S.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA__CLAUSULA_IN WHERE "
        "CHAVE = 15)) ORDER BY R.SEQUENCIAL_ROMANEIO DESC, NS.NOTA_SAIDA");
    sqlite3_stmt* modelo = prepara(h, "SELECT A.ASSUNTO, A.MENSAGEM, A.ID_PROCESSO_NOTIFICACAO FROM "
                                      "KORDA__AUTO_TEXTO A WHERE A.ID_AUTO_TEXTO = 40");
    // The company has no join to the carrier and is held to one row by its code, so the result is
    // one row for each address, 3 in all.
    sqlite3_stmt* enderecos = prepara(
        h, "SELECT DISTINCT M.EMAIL DESTINO, EMP.MAIL_FATURAMENTO_SAIDA REMETENTE, EMP.RAZAO_SOCIAL FROM "
           "KORDA_VEN__TRANSPORTADORA T, KORDA_VEN__ENTIDADE_EMAIL M, KORDA_FIS__EMPRESA EMP WHERE "
           "T.SEQUENCIAL_TRANSPORTADORA = 5 AND M.ID_ENTIDADE = T.ID_ENTIDADE AND EMP.CODIGO_EMPRESA = 1");
    // Raises the counter and hands back the new value in a single statement, so no second query is
    // needed to learn the identifier.
    sqlite3_stmt* sequencia =
        prepara(h, "UPDATE KORDA_SEQUENCES SET LAST_NUMBER = LAST_NUMBER + INCREMENT_BY "
                   "WHERE NAME = 'KORDA.SQ_NOTIFICACAO' RETURNING LAST_NUMBER");
    // The four open parameters are, in order, the identifier, the recipient, the message and the
    // invoice id. The other values are literals.
    sqlite3_stmt* st = prepara(
        h, "INSERT INTO KORDA__NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, "
           "USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, "
           "CODIGO_EMPRESA) VALUES (?, 3, 46300, 'DEMO', 'E', 'fat@matriz', ?, 'Romaneio 9000', ?, 0, "
           "'KORDA_NFE.NOTA_FISCAL', ?, 1)");
    // The body of a mail, ten invoices long, made once before the timing and used for each insert.
    // The raw side therefore pays for storing a message of that kind of length, not for composing
    // it.
    std::string lista;
    for (int n = 1; n <= 10; ++n)
        lista += "     Pedido: 70001\r\n     Nota: 1\r\n     Data: 10/12/2025\r\n     Chave de Acesso: "
                 "CHAVE70001\r\n"
                 "     Peso Bruto: 1250,5 Kg \r\n     Valor Total: R$ 980,25\r\n\r\n";
    for (auto _ : state) {
        std::size_t lidos = 0;
        // Clearing and refilling the list share one transaction, so its 500 inserts cost a single
        // commit.
        bench::exec(h, "BEGIN");
        sqlite3_step(limpa);
        sqlite3_reset(limpa);
        while (sqlite3_step(selecao) == SQLITE_ROW) {
            // Only invoices in situation 'A' enter the list. The loaded ones all have it, so the
            // 500 pass, but the test is paid for on each row.
            if (sqlite3_column_text(selecao, 1)[0] != 'A')
                continue;
            sqlite3_bind_int64(chave, 1, sqlite3_column_int64(selecao, 0));
            sqlite3_step(chave);
            // A statement must be reset before it can be bound again for the next invoice.
            sqlite3_reset(chave);
        }
        sqlite3_reset(selecao);
        bench::exec(h, "COMMIT");
        lidos += le(carga);
        // 500 / 10 = 50 groups, each with 3 addresses, which makes 150 notifications and as many
        // transactions.
        for (int g = 0; g < kNotas / 10; ++g) {
            lidos += le(modelo) + le(enderecos);
            for (int e = 1; e <= 3; ++e) {
                bench::exec(h, "BEGIN");
                sqlite3_step(sequencia);
                // The value has to be read before the reset, which discards the row.
                const sqlite3_int64 id = sqlite3_column_int64(sequencia, 0);
                // Stopped after its one row, the update would still be open. The reset ends it
                // before the COMMIT below.
                sqlite3_reset(sequencia);
                const std::string para = std::string("e").append(std::to_string(e)).append("@transp");
                sqlite3_bind_int64(st, 1, id);
                // SQLITE_TRANSIENT makes sqlite take its own copy of the text, so the binding
                // doesn't depend on how long the string lives.
                sqlite3_bind_text(st, 2, para.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, lista.c_str(), -1, SQLITE_TRANSIENT);
                // Each group is filed under its first invoice: group 0 under 70001, group 1 under
                // 70011, the last under 70491.
                sqlite3_bind_int(st, 4, 70001 + g * 10);
                // An insert returns no rows, so anything but SQLITE_DONE is a failure and ends the
                // program before a wrong time can be printed.
                if (sqlite3_step(st) != SQLITE_DONE) {
                    std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
                    std::abort();
                }
                sqlite3_reset(st);
                bench::exec(h, "COMMIT");
            }
        }
        benchmark::DoNotOptimize(lidos);
        state.PauseTiming();
        limpaNotificacoes(h);
        state.ResumeTiming();
    }
    // Statements belong to the connection, so they are finalised here, well before main gives the
    // database up.
    for (sqlite3_stmt* s : {selecao, limpa, chave, carga, modelo, enderecos, sequencia, st})
        sqlite3_finalize(s);
}

// No fixed iteration count here, so the names carry no suffix and main asks the reporter for them
// as they stand.
BENCHMARK(BM_Csv_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv20_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv20_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transportadora_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transportadora_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created before the benchmarks run, as the fixture they build on first use brings up the
    // module's library and core.
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("CSV (2,000 x 25) median: ours %.2f ms, sqlite3 %.2f ms, ratio %.2f\n",
                reporter.ms("BM_Csv_Ours"), reporter.ms("BM_Csv_Sqlite"),
                reporter.ratio("BM_Csv_Ours", "BM_Csv_Sqlite"));
    std::printf("CSV (10,000 x 20) median: ours %.2f ms, sqlite3 %.2f ms, ratio %.2f\n",
                reporter.ms("BM_Csv20_Ours"), reporter.ms("BM_Csv20_Sqlite"),
                reporter.ratio("BM_Csv20_Ours", "BM_Csv20_Sqlite"));
    std::printf("Carriers (500 invoices x 3 addresses) median: ours %.2f ms, sqlite3 %.2f ms, ratio %.2f\n",
                reporter.ms("BM_Transportadora_Ours"), reporter.ms("BM_Transportadora_Sqlite"),
                reporter.ratio("BM_Transportadora_Ours", "BM_Transportadora_Sqlite"));
    // The fixture is static and would otherwise be destroyed after main has returned, with the
    // application already gone. The core is released first because it points to the database.
    fixture().nucleo.reset();
    fixture().database.reset();
    // Closes the library once the core and the database are gone.
    LibExit();
    return 0;
}
