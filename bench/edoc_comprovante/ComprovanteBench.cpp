// The delivery receipts of one invoice of 500 items (13 item lines a page)
// written to a PDF, against the same statements replayed through plain
// sqlite3 with the item rows drawn by QPainter straight into a PDF, 13 lines
// a page. Prints the medians, their ratio (bound 3) and the statements.
// Run: cmake -DKORDA_BENCH=ON -DKORDA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release,
// then build/bench/edoc_comprovante/bench_edoc_comprovante.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/prints/U_eDoc_Comprovante.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/report/Render.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// At 13 lines a page, 500 item rows fill 38 pages and put the last 6 rows on a 39th.
constexpr int kItens = 500;
// Shared by both sides: the receipt is opened with this line count and the plain drawing breaks
// its pages on it, so changing it moves both.
constexpr int kLinhas = 13;

// One in-memory database, seeded once, serves both benchmarks. The module side calls gera, and the
// plain side traces one gera call and replays what it recorded on the same connection.
struct ComprovanteBench {
    ComprovanteBench()
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        // The library is a process-wide pointer, so it is started only when it is still null.
        if (!DataModule_Library)
            IniciaBiblioteca();
        // The library gets this very connection. Opening ":memory:" a second time would give a
        // separate, empty database without the rows seeded below.
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        // The rows form one chain: NOTA_SAIDA 1 points to NOTA_FISCAL 1 and PEDIDO 501, the
        // NOTA_FISCAL points to ENTIDADE 50, and all but the ENTIDADE belong to company 1. The
        // items below hang on NOTA_SAIDA 1, so changing an id here means changing it along the
        // chain.
        for (
            const char* sql : {
                "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) VALUES (1, "
                "'MATRIZ', '12.345.678/0001-99', 'MG', 'Uberlândia')",
                "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (50, 500, "
                "'CLIENTE DESTINO')",
                "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, IMPRIME_RECIBO_PGTO_ENTREGA) "
                "VALUES (1, 1, 1)",
                "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
                "ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, VALOR_TOTAL, "
                "CHAVE_ACESSO, DATA_SAIDA_ENTRADA) VALUES (1, 1, 'A', 1, 50, 'NFE', '1', 11, 1, 10000, "
                "'31251212345678000199550010000000111000000010', TO_DATE('10/12/2026', 'DD/MM/YYYY'))",
                "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (501, 1)",
                "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                "ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO, DATA_EMISSAO) VALUES (1, 1, 11, 1, 501, "
                "TO_DATE('10/12/2026', 'DD/MM/YYYY'))",
            })
            banco->Execute(QString::fromUtf8(sql));
        // One transaction around the 500 inserts spares sqlite a commit for each row.
        bench::exec(handle(), "BEGIN");
        // Both %2 marks take the second arg. For i = 7 the row has id 1007, product 7 and the text
        // 'PRODUTO 7'.
        for (int i = 1; i <= kItens; ++i)
            banco->Execute(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, "
                                          "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, DESCRICAO, "
                                          "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES "
                                          "(%1, 1, %2, 'PRODUTO %2', 'UN', 2, 3, 10)")
                               .arg(1000 + i)
                               .arg(i));
        bench::exec(handle(), "COMMIT");
        // List 1 is emptied first so that it holds just the value 1, the id of both the
        // NOTA_FISCAL and the NOTA_SAIDA seeded above.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, rtl::Variant(1));
        arquivo = pasta.filePath(QStringLiteral("comprovante.pdf"));
    }
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }

    // Makes the whole receipt from a new object, so opening, building and writing are all inside
    // the measured time. Each call writes over the same file and returns the page count for the
    // printed summary.
    int gera()
    {
        TComprovanteEntrega comprovante(banco.get());
        comprovante.abreComprovante(kLinhas);
        const report::Document d = comprovante.geraComprovante();
        report::writePdf(d, arquivo);
        return d.pageCount();
    }

    // Declared first and so destroyed last. The directory and both PDFs in it are removed with
    // this object.
    QTemporaryDir pasta;
    QString arquivo;
    std::unique_ptr<db::Database> banco;
};

// Built on the first call, which comes from a benchmark after main has created the QApplication. A
// namespace-scope object would be built before main.
ComprovanteBench& Bench()
{
    static ComprovanteBench b;
    return b;
}

// Filled by the benchmarks and read by main after the run. They stay 0 when a filter leaves their
// benchmark out.
int g_paginas = 0;
std::size_t g_comandos = 0;

void BM_Comprovante_modulo(benchmark::State& state)
{
    ComprovanteBench& b = Bench();
    for (auto _ : state)
        g_paginas = b.gera();
}

// The rows of every statement as texts, then 13 of them a page drawn as
// lines of text into a PDF of A4 pages.
void BM_Comprovante_qpainter(benchmark::State& state)
{
    ComprovanteBench& b = Bench();
    // Runs gera once, outside the timed loop, to collect its statements. The fixture must be in
    // the same state as for the module side, or the two would not do the same reads.
    const std::vector<std::string> comandos = bench::traceStatements(b.handle(), [&] { b.gera(); });
    g_comandos = comandos.size();
    // A second file name, so the module's PDF is not overwritten.
    const QString arquivo = b.pasta.filePath(QStringLiteral("bruto.pdf"));
    for (auto _ : state) {
        QStringList linhas;
        for (const std::string& sql : comandos) {
            // Each statement is prepared again in every iteration, so parsing counts as part of
            // the plain cost. One that returns no rows leaves the loop at its first step and adds
            // no line.
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(b.handle(), sql.c_str(), int(sql.size()), &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) {
                QString linha;
                // A NULL column gives a null pointer, which fromUtf8 turns into an empty string,
                // so just the separating space is added.
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    linha +=
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))) + u' ';
                linhas << linha;
            }
            sqlite3_finalize(s);
        }
        QPdfWriter pdf(arquivo);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        for (int i = 0; i < linhas.size(); ++i) {
            // The painter already starts on a page, hence i > 0. Row 13 opens the second page at y
            // = 400 and row 14 follows at y = 700.
            if (i > 0 && i % kLinhas == 0)
                pdf.newPage();
            p.drawText(200, 400 + (i % kLinhas) * 300, linhas[i]);
        }
        // Ends the painting while the writer still exists, so finishing the PDF falls within the
        // timed iteration.
        p.end();
        benchmark::DoNotOptimize(linhas.size());
    }
}

// The fixed count becomes part of the registered name, as "/iterations:3". The lookups in main
// spell that suffix out, so both must change together.
BENCHMARK(BM_Comprovante_modulo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Comprovante_qpainter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. With
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // Printed after runMedians, since the medians and the two globals exist only once the
    // benchmarks have run.
    std::printf("receipts of %d items, %d pages: median %.1f ms, plain sqlite3 and QPainter %.1f ms (%zu "
                "statements), ratio %.2f (bound 3)\n",
                kItens, g_paginas, reporter.ms("BM_Comprovante_modulo/iterations:3"),
                reporter.ms("BM_Comprovante_qpainter/iterations:3"), g_comandos,
                reporter.ratio("BM_Comprovante_modulo/iterations:3", "BM_Comprovante_qpainter/iterations:3"));
    // Closes the library while the QApplication still lives, as app is destroyed only when main
    // returns.
    LibExit();
    return 0;
}
