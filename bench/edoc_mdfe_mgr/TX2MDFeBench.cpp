// The web-API manager's MDF-e TX2 of one manifest with 2,000 document keys
// unloaded in 50 municipalities (half CT-e, half NF-e), built and stored on
// the manifest, against the same statements replayed through plain sqlite3
// (the tag queries, the note dates and the store). Prints the medians, their
// ratio and the statements each build runs. Bound: 3x.
// Run: cmake -DKORDA_BENCH=ON -DKORDA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release,
// then build/bench/edoc_mdfe_mgr/bench_edoc_mdfe_mgr.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2.h"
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

// With 50 municipalities this gives 40 documents in each.
constexpr int kDocumentos = 2000;
constexpr int kMunicipios = 50;
// The manifest's INSERT below writes 5900 as a literal, while the document rows and monta use this
// constant. Changing only one of them would leave the documents without their manifest.
constexpr int kManifesto = 5900;

// Seeds one manifest in memory and keeps a window whose core the builder runs on. The module
// benchmark times monta, and the sqlite one records a single monta and times the replay of its
// statements on the same connection.
struct MDFeBench {
    MDFeBench()
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        // Hands over the open connection itself, because each ":memory:" database is visible only
        // to the connection that created it.
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        // The rows sent through banco name their tables as schema dot table. Those sent through
        // bench::exec further down use the double underscore names of sqlite.
        banco->Execute(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                                      "VALUES (1, 'MATRIZ', '12.345.678/0001-99', 'MG')"));
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO) VALUES (1, 'M')"));
        // The two quantities of 1000 are literals equal to half of kDocumentos each, which is how
        // the loop below divides the documents between the two kinds.
        banco->Execute(QStringLiteral(
            "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
            "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, TIPO_AMBIENTE, "
            "TIPO_EMITENTE, TIPO_TRANSPORTADOR, MODALIDADE_TRANSPORTE, DATA_EMISSAO, FORMA_EMISSAO, "
            "PROCESSO_EMISSAO, PROCESSO_EMISSAO_VERSAO, UF_CARREGAMENTO_INICIAL, UF_DESCARREGAMENTO_FINAL, "
            "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, "
            "EMITENTE_UF_CODIGO_IBGE, EMITENTE_MUNICIPIO_CODIGO, EMITENTE_CEP, TOTAL_QUANTIDADE_CTE, "
            "TOTAL_QUANTIDADE_NFE, TOTAL_VALOR_MERCADORIA_TRANSP, TOTAL_UNIDADE_MEDIDA_CARGA, "
            "TOTAL_PESO_BRUTO_CARGA, TIPO_CARGA, RNTRC, USUARIO_CRIACAO) VALUES (5900, 1, 'D', 'F', '58', 1, "
            "5900, '31261212345678000199580010000059001000000010', 0, 2, 2, 'ETC', 1, "
            "TO_DATE('15/12/2026 08:30:00', 'DD/MM/YYYY HH24:MI:SS'), 1, 0, '4.0', 'MG', 'SP', 60, "
            "'12345678000199', 'MATRIZ', 'MG', 31, 3170206, '38400-100', 1000, 1000, 15000.5, '01', 250000, "
            "5, '123456', 'DEMO')"));
        sqlite3* h = handle();
        // The 50 cities and 2,000 documents go in as one transaction, which avoids a commit after
        // each insert.
        bench::exec(h, "BEGIN");
        // City c gets the code 3500000 + c, so the 50 codes are distinct and run from 3500001 to
        // 3500050.
        for (int c = 1; c <= kMunicipios; ++c)
            bench::exec(h, ("INSERT INTO KORDA_FIN__CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (" +
                            std::to_string(c) + ", 'CIDADE " + std::to_string(c) + "', 'SP', " +
                            std::to_string(3500000 + c) + ")")
                               .c_str());
        // The parity of d picks the kind: d = 1 is type 3 with "55" in its key, d = 2 is type 1
        // with "57". Neighbouring rows go to different municipalities (d = 1 to 2, d = 2 to 3, d =
        // 50 back to 1), so the documents of one municipality are not stored next to each other.
        for (int d = 1; d <= kDocumentos; ++d) {
            const std::string numero = std::to_string(100000000 + d).substr(1);
            const std::string chave =
                std::string("31261212345678000199") + (d % 2 ? "55" : "57") + "001" + numero + "1000000010";
            bench::exec(h,
                        ("INSERT INTO KORDA_FIS__MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
                         "MUNICIPIO_DESCARREGAMENTO_ID, CHAVE_ACESSO) VALUES (" +
                         std::to_string(d) + ", " + std::to_string(kManifesto) + ", " + (d % 2 ? "3" : "1") +
                         ", " + std::to_string(1 + d % kMunicipios) + ", '" + chave + "')")
                            .c_str());
        }
        bench::exec(h, "COMMIT");
        // Receives a raw pointer to the database and does not own it, so banco must outlive the
        // window.
        tela = std::make_unique<TF_eDoc>(banco.get());
        tela->lblAmbiente->setText(QStringLiteral("Homologação"));
    }
    // Takes the window down before the database it points to. It is harmless after main's own
    // reset, as the pointer is then null.
    ~MDFeBench() { tela.reset(); }
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }

    // One build as the send does it, with its own builder.
    int monta()
    {
        // The builder works on the window's core, not on the window. It is made anew for each
        // call, so its construction is part of the measured time.
        TGeradorTX2MDFe gerador(tela->nucleo(), {});
        TMDFe mdfe;
        // The id is all that the caller supplies, and the build reads the rest from the database.
        mdfe.id_mdfe = kManifesto;
        gerador.gerarTX2MDFe(mdfe, 1);
        linhas = int(mdfe.MDFe.size());
        // Read from the same builder that has just run, before it goes out of scope.
        return gerador.comandos();
    }

    // Members are destroyed in reverse order, so this one goes after tela.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_eDoc> tela;
    int linhas = 0;
};

// One fixture for both benchmarks, created on first use. That keeps the seeding out of the timed
// loops and after the creation of the QApplication.
MDFeBench& Bench()
{
    static MDFeBench b;
    return b;
}

// The way for the benchmarks to pass their counts to main, which prints them after the run.
int g_comandosModulo = 0;
std::size_t g_comandosRaw = 0;

void BM_TX2MDFeWeb_modulo(benchmark::State& state)
{
    MDFeBench& b = Bench();
    for (auto _ : state)
        g_comandosModulo = b.monta();
}

void BM_TX2MDFeWeb_sqlite(benchmark::State& state)
{
    MDFeBench& b = Bench();
    // Recorded before the loop by running one complete build. The storing of the TX2 is among the
    // statements, so each replay writes the manifest again, as each build does.
    const std::vector<std::string> comandos = bench::traceStatements(b.handle(), [&] { b.monta(); });
    g_comandosRaw = comandos.size();
    // A running total over the iterations. Its value is not printed and serves only to keep the
    // replays from being optimised away.
    std::size_t lidos = 0;
    for (auto _ : state)
        lidos += bench::replayCounting(b.handle(), comandos);
    benchmark::DoNotOptimize(lidos);
}

// Five iterations here, so the names end in "/iterations:5". The four lookups in main must carry
// the same number.
BENCHMARK(BM_TX2MDFeWeb_modulo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TX2MDFeWeb_sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Takes effect only if set before the QApplication exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // Bench().linhas holds the size left by the latest build, including the one made for the
    // trace, so it is filled even when only the sqlite benchmark ran.
    std::printf("gerarTX2MDFe, %d keys in %d municipalities (%d lines): median %.1f ms (%d statements), "
                "plain sqlite3 %.1f ms (%zu statements), ratio %.2f (bound 3)\n",
                kDocumentos, kMunicipios, Bench().linhas, reporter.ms("BM_TX2MDFeWeb_modulo/iterations:5"),
                g_comandosModulo, reporter.ms("BM_TX2MDFeWeb_sqlite/iterations:5"), g_comandosRaw,
                reporter.ratio("BM_TX2MDFeWeb_modulo/iterations:5", "BM_TX2MDFeWeb_sqlite/iterations:5"));
    // The window goes before the application that owns its widgets.
    Bench().tela.reset();
    // Called with the window already destroyed and the application still alive.
    LibExit();
    return 0;
}
