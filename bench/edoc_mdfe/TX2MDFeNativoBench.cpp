// The in-process manager's MDF-e TX2 of one manifest with 10,000 document
// keys unloaded in 50 municipalities (half CT-e, half NF-e), built and stored
// on the manifest, against the same statements replayed through plain
// sqlite3 (the tag queries, the note dates and the store). Prints the
// medians, their ratio and the statements each build runs. Bound: 2x.
// Run: cmake -DKORDA_BENCH=ON -DKORDA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release,
// then build/bench/edoc_mdfe/bench_edoc_mdfe.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_MDFeTX2.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Spread over 50 municipalities, this gives 200 documents in each.
constexpr int kDocumentos = 10000;
constexpr int kMunicipios = 50;
// Used as the manifest's id in its own row, in each document row and in monta. The 5800 inside the
// INSERT text is the manifest number, a separate literal.
constexpr int kManifesto = 5800;

// Holds the seeded database and the window that the builder works through. Each monta call builds
// the same manifest again, and the sqlite benchmark replays the statements recorded from one such
// call.
struct MDFeBench {
    MDFeBench()
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        sqlite3* h = handle();
        // These inserts go straight to the sqlite handle, so the tables carry their sqlite names,
        // with schema and table joined by two underscores.
        bench::exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                       "VALUES (1, 'MATRIZ', '12.345.678/0001-99', 'PR')");
        bench::exec(h, "INSERT INTO KORDA_NFE__PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO) VALUES (1, 'm')");
        // The two totals of 5000 are literals that match the halves made by the loop below. They
        // need changing along with kDocumentos.
        bench::exec(h, ("INSERT INTO KORDA_FIS__MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, "
                        "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, "
                        "TIPO_AMBIENTE, TIPO_EMITENTE, UF_CARREGAMENTO_INICIAL, UF_DESCARREGAMENTO_FINAL, "
                        "EMITENTE_CNPJ, EMITENTE_UF, EMITENTE_UF_CODIGO_IBGE, TOTAL_QUANTIDADE_CTE, "
                        "TOTAL_QUANTIDADE_NFE, TOTAL_PESO_BRUTO_CARGA) VALUES (" +
                        std::to_string(kManifesto) +
                        ", 1, 'P', '58', 1, 5800, '41261212345678000199580010000058001000000010', 0, 2, 2, "
                        "'PR', 'SP', '12345678000199', 'PR', 41, 5000, 5000, 250000)")
                           .c_str());
        bench::exec(h, "BEGIN");
        // The ids run from 1 to 50, the range that the document rows below refer to, with codes
        // 4100001 to 4100050.
        for (int c = 1; c <= kMunicipios; ++c)
            bench::exec(h, ("INSERT INTO KORDA_FIN__CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (" +
                            std::to_string(c) + ", 'CIDADE " + std::to_string(c) + "', 'PR', " +
                            std::to_string(4100000 + c) + ")")
                               .c_str());
        // Odd d gives model type 3 and a key with "55", even d gives type 1 and "57". The
        // municipality is 1 + d % 50, so d = 49 goes to 50 and d = 50 to 1. As 50 is even, each
        // municipality receives documents of one kind only: the even ids get the "55" keys and the
        // odd ids the "57" keys.
        for (int d = 1; d <= kDocumentos; ++d) {
            const std::string numero = std::to_string(100000000 + d).substr(1);
            const std::string chave =
                std::string("41261212345678000199") + (d % 2 ? "55" : "57") + "001" + numero + "1000000010";
            bench::exec(h,
                        ("INSERT INTO KORDA_FIS__MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
                         "MUNICIPIO_DESCARREGAMENTO_ID, CHAVE_ACESSO) VALUES (" +
                         std::to_string(d) + ", " + std::to_string(kManifesto) + ", " + (d % 2 ? "3" : "1") +
                         ", " + std::to_string(1 + d % kMunicipios) + ", '" + chave + "')")
                            .c_str());
        }
        bench::exec(h, "COMMIT");
        // Built last, over the database that is by now filled and committed.
        tela = std::make_unique<TF_eDoc_Nativo>(banco.get());
        tela->lblAmbiente->setText(QStringLiteral("Homologação"));
    }
    // The window was given a plain pointer to banco, so it has to go first. After main has already
    // reset it, this second reset does nothing.
    ~MDFeBench() { tela.reset(); }
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }

    // One build as the send does it: the builder kept for the batch.
    int monta()
    {
        TMontadorTX2MDFeNativo montador(*tela);
        TMDFe mdfe;
        // Only the id is filled in by hand. The manifest's data and its documents come from the
        // seeded rows.
        mdfe.id_mdfe = kManifesto;
        montador.montarTX2MDFe(mdfe, 1);
        // Kept for the summary that main prints. Each build overwrites it, and as the builds are
        // alike the last one stands for all.
        linhas = int(mdfe.MDFe.size());
        return montador.gerador().comandos();
    }

    // Declared before tela, so that the reverse order of destruction also takes the window down
    // before its database.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_eDoc_Nativo> tela;
    int linhas = 0;
};

// The first benchmark to run pays for the seeding, but before its timed loop begins. It also needs
// the QApplication from main, since the fixture creates widgets.
MDFeBench& Bench()
{
    static MDFeBench b;
    return b;
}

// One count comes from the builder itself and the other from the sqlite trace, so the summary
// shows two independent counts side by side.
int g_comandosModulo = 0;
std::size_t g_comandosRaw = 0;

void BM_TX2MDFe_modulo(benchmark::State& state)
{
    MDFeBench& b = Bench();
    // The count is assigned, not summed, so it describes a single build however many iterations
    // run.
    for (auto _ : state)
        g_comandosModulo = b.monta();
}

void BM_TX2MDFe_sqlite(benchmark::State& state)
{
    MDFeBench& b = Bench();
    // A full build runs here once, untimed, just to record its statements. The text of the TX2 is
    // not put together again in the loop, so the ratio shows what the builder adds to the bare
    // database work.
    const std::vector<std::string> comandos = bench::traceStatements(b.handle(), [&] { b.monta(); });
    g_comandosRaw = comandos.size();
    // Adds up the results of all the replays and is handed to DoNotOptimize after the loop, so the
    // compiler cannot drop the work as unused.
    std::size_t lidos = 0;
    for (auto _ : state)
        lidos += bench::replayCounting(b.handle(), comandos);
    benchmark::DoNotOptimize(lidos);
}

// Iterations(3) adds "/iterations:3" to the name, and main asks for the medians under that full
// name.
BENCHMARK(BM_TX2MDFe_modulo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TX2MDFe_sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is constructed, because the platform is chosen there. It lets
    // the window exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // Bench() is called here for the line count. If a filter skipped both benchmarks, this call
    // would build the fixture and print 0 lines.
    std::printf("montarTX2MDFe, %d keys in %d municipalities (%d lines): median %.1f ms (%d statements), "
                "plain sqlite3 %.1f ms (%zu statements), ratio %.2f (bound 2)\n",
                kDocumentos, kMunicipios, Bench().linhas, reporter.ms("BM_TX2MDFe_modulo/iterations:3"),
                g_comandosModulo, reporter.ms("BM_TX2MDFe_sqlite/iterations:3"), g_comandosRaw,
                reporter.ratio("BM_TX2MDFe_modulo/iterations:3", "BM_TX2MDFe_sqlite/iterations:3"));
    // The window goes before the application that owns its widgets.
    Bench().tela.reset();
    // Comes after the window is gone and before app is destroyed at the end of main.
    LibExit();
    return 0;
}
