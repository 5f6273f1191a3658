// A run of 1,000 point-of-sale coupons issued one after the other as the
// manager does each: its NFC-e TX2 text, the processing state, the text
// kept, ten steps of the operation log on the coupon's tape and the
// authorised state, all on the point-of-sale connection. Against the same
// statements replayed through plain sqlite3 on both connections. Prints the
// medians, their ratio (bound 3) and the mean time per coupon of the first
// and of the last hundred coupons of a run (the time must stay flat).
// Run: cmake -DKORDA_BENCH=ON -DKORDA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release,
// then build/bench/edoc_pdv/bench_edoc_pdv.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "tests/main/CadastrosPdvSql.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The coupons get ids 1001 to 2000. corrida() times a first and a last hundred, so this must not
// fall below 100.
constexpr int kCupons = 1000;

// The service is not called: the run measures what the manager does around it.
class SemServico : public DocumentTransport {
public:
    // Nothing is stored or sent: the request methods below return empty text at once, and just the
    // server and the delimiter have values.
    void configure(const TLoginEdoc&) override {}
    void clear() override {}
    QString servidor() const override { return QStringLiteral("http://10.0.0.5:8081"); }
    QString delimitador() const override { return QStringLiteral("|"); }
    QString get(const QString&) override { return {}; }
    QString postForm(const QString&, const TCamposEdoc&) override { return {}; }
    QString postTx2(const QString&, const QStringList&, const TCamposEdoc&) override { return {}; }
    QString postTextoCodificado(const QString&, const TCamposEdoc&) override { return {}; }
};

// Two connections to one database file: banco for the shared side and pdv for the point of sale.
// It has to be a real file, since a plain in-memory database would be visible to one connection
// alone. pasta is declared first so that its folder is removed after both connections are closed.
struct PDVBench {
    PDVBench()
    {
        hostdb::registerStandIns();
        const QString caminho = pasta.filePath(QStringLiteral("korda.db"));
        banco = hostdb::createDatabase(caminho);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        // These rows must include coupon 77 and its items. The copies below are INSERT ... SELECT,
        // which would insert nothing, without an error, if it were absent.
        for (const char* sql : cadastrosPdvSql())
            banco->Execute(QString::fromUtf8(sql));
        // One transaction around the seeding avoids a commit to disk for each insert.
        bench::exec(handle(), "BEGIN");
        for (int c = 1; c <= kCupons; ++c) {
            // Clones coupon 77 under a new id that also becomes its number; the other columns, the
            // access key included, are copied unchanged.
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, "
                    "NUMERO_CUPOM, CHAVE_ACESSO, SITUACAO, TIPO_EMISSAO_NFCE, CPF, ID_CLIENTE, "
                    "VALOR_TROCO, DATA_EMISSAO, CRIACAO_DATA, ID_MODELO_DOCUMENTO_EFD, "
                    "CODIGO_MODELO_DOCUMENTO, TIPO_NOTA, SERIE) SELECT %1, CODIGO_EMPRESA, "
                    "SEQUENCIAL_PDV, %1, CHAVE_ACESSO, SITUACAO, TIPO_EMISSAO_NFCE, CPF, "
                    "ID_CLIENTE, VALOR_TROCO, DATA_EMISSAO, CRIACAO_DATA, ID_MODELO_DOCUMENTO_EFD, "
                    "CODIGO_MODELO_DOCUMENTO, TIPO_NOTA, SERIE FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77")
                    .arg(1000 + c));
            // The item id is the coupon id times ten plus the item's sequence: item 2 of coupon
            // 1001 becomes 10012. Ids stay unique while sequences run from 1 to 10, since coupon
            // 1001 then ends at 10020 and coupon 1002 starts at 10021.
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, "
                    "CODIGO_PRODUTO, CFOP, QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, VALOR_TOTAL, "
                    "ORIGEM, ICMS_CST, ALIQUOTA_ICMS, ICMS_BASE_CALCULO, ICMS_VALOR, PIS_CST, "
                    "BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, BASE_COFINS, ALIQUOTA_COFINS, "
                    "VALOR_COFINS, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, VALOR_DESCONTO, "
                    "VALOR_DESCONTO_RATEIO, CODIGO_BARRA) SELECT %1 * 10 + SEQUENCIAL_INS, %1, "
                    "SEQUENCIAL_INS, CODIGO_PRODUTO, CFOP, QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, "
                    "VALOR_TOTAL, ORIGEM, ICMS_CST, ALIQUOTA_ICMS, ICMS_BASE_CALCULO, ICMS_VALOR, "
                    "PIS_CST, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, BASE_COFINS, "
                    "ALIQUOTA_COFINS, VALOR_COFINS, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, "
                    "VALOR_DESCONTO, VALOR_DESCONTO_RATEIO, CODIGO_BARRA FROM KORDA_PDV.CUPOM_ITEM "
                    "WHERE ID_CUPOM = 77")
                    .arg(1000 + c));
            // One payment per coupon, reusing the coupon's id as its own.
            banco->Execute(QStringLiteral("INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, "
                                          "ID_CUPOM, ID_FORMA_PAGAMENTO, VALOR) VALUES (%1, %1, 1, 10)")
                               .arg(1000 + c));
        }
        // Must come before the second connection is used, which sees committed rows only.
        bench::exec(handle(), "COMMIT");
        pdv = std::make_unique<db::Database>();
        pdv->DatabaseName = QStringLiteral("PDV");
        pdv->Params.SetValue(QStringLiteral("PATH"), caminho);
        pdv->Open();
        // The core works on the shared connection and gets the silent transport. operacoes then
        // takes the core by reference and the point-of-sale connection by pointer, so both have to
        // exist first and outlive it.
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<SemServico>());
        operacoes = std::make_unique<TeDocNFCe>(*nucleo, pdv.get());
        operacoes->ambienteMostrado = [] { return QStringLiteral("Homologação"); };
        operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    }
    // Takes things down against the order of construction: operacoes refers to nucleo and pdv, and
    // nucleo to banco. The members' own destructors then close banco and remove the folder.
    ~PDVBench()
    {
        operacoes.reset();
        nucleo.reset();
        pdv.reset();
    }
    // The raw handles are needed because tracing and replaying work on one sqlite3 connection at a
    // time.
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }
    sqlite3* handlePDV() const { return static_cast<sqlite3*>(pdv->Handle()); }

    // Takes one coupon through its whole issue: text, processing state, text kept, authorised
    // state. The log lines add up to ten: three before the text is kept, six in the loop and one
    // after the authorisation.
    void emite(int id)
    {
        // A new tape for each coupon, so its text never grows past ten steps and cannot make later
        // coupons slower.
        QTextEdit fita;
        TNFCe nfce;
        nfce.id_NFCe = id;
        operacoes->RegistrarLogNFCe(QStringLiteral("Iniciando envio da NFC-e"), &fita, id);
        // Comes before gravarTX2Cupom, which is handed the same nfce.
        operacoes->gerarTX2NFCe(nfce, &fita);
        operacoes->RegistrarLogNFCe(QStringLiteral("TX2 gerado"), &fita, id);
        setarCupomProcessamento(pdv.get(), id);
        operacoes->RegistrarLogNFCe(QStringLiteral("Cupom em processamento"), &fita, id);
        gravarTX2Cupom(pdv.get(), nfce);
        for (int passo = 4; passo <= 9; ++passo)
            operacoes->RegistrarLogNFCe(QStringLiteral("Passo %1 do envio").arg(passo), &fita, id);
        // Filled in by hand because the transport returns nothing. id_documento ties the answer to
        // the coupon, and the protocol ends in the id: coupon 1001 gets 1312600001001.
        TRetornoManager retorno;
        retorno.id_documento = id;
        retorno.protocolo = QStringLiteral("131260000%1").arg(id);
        retorno.chaveAcesso = QStringLiteral("31261212345678000199650010000000771000000777");
        retorno.dataAutorizacao = QStringLiteral("17/12/2026 10:20:00");
        setarCupomAutorizado(pdv.get(), retorno);
        operacoes->RegistrarLogNFCe(QStringLiteral("NFC-e autorizada"), &fita, id);
    }

    // The whole run; the mean time per coupon of its first and last hundred.
    void corrida()
    {
        QElapsedTimer relogio;
        for (int c = 1; c <= kCupons; ++c) {
            // The clock restarts at coupons 1 and 901 and is read after coupons 100 and 1000, so
            // both windows hold exactly 100 coupons.
            if (c == 1 || c == kCupons - 99)
                relogio.start();
            emite(1000 + c);
            // Nanoseconds over 100 coupons, then over 1000, give microseconds per coupon:
            // 25,000,000 ns becomes 250.
            if (c == 100)
                primeiros = relogio.nsecsElapsed() / 100.0 / 1e3;
            if (c == kCupons)
                ultimos = relogio.nsecsElapsed() / 100.0 / 1e3;
        }
    }

    QTemporaryDir pasta;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::Database> pdv;
    std::unique_ptr<EdocManagerCore> nucleo;
    std::unique_ptr<TeDocNFCe> operacoes;
    // Both means are overwritten by each run, including the traced one in BM_Cupons_sqlite, so
    // main prints those of the last run made.
    double primeiros = 0;
    double ultimos = 0;
};

// First reached from a benchmark, when main has already created the QApplication that the
// QTextEdit in emite() needs.
PDVBench& Bench()
{
    static PDVBench b;
    return b;
}

// Set by BM_Cupons_sqlite and printed by main; it stays 0 if that benchmark is filtered out.
std::size_t g_comandosRaw = 0;

// One iteration is a whole run of kCupons coupons, so the reported time covers 1,000 of them.
void BM_Cupons_modulo(benchmark::State& state)
{
    PDVBench& b = Bench();
    for (auto _ : state)
        b.corrida();
}

void BM_Cupons_sqlite(benchmark::State& state)
{
    PDVBench& b = Bench();
    std::vector<std::string> compartilhada, pdv;
    {
        // Both traces live in this inner block alone. Their statements are copied out before it
        // ends, and the replay below runs with the traces gone.
        bench::StatementTrace t1(b.handle());
        bench::StatementTrace t2(b.handlePDV());
        b.corrida();
        compartilhada = t1.statements();
        pdv = t2.statements();
    }
    g_comandosRaw = compartilhada.size() + pdv.size();
    std::size_t lidos = 0;
    // Called with column values during the replay; it counts those that are not null, which gives
    // the reads a visible result.
    const auto conta = [&](const unsigned char* v) { lidos += v != nullptr; };
    for (auto _ : state) {
        // All statements of the shared connection run first and then all those of the point of
        // sale, not interleaved as they were issued.
        bench::replay(b.handle(), compartilhada, conta);
        bench::replay(b.handlePDV(), pdv, conta);
    }
    benchmark::DoNotOptimize(lidos);
}

// The fixed count becomes part of the benchmark's name as "/iterations:1". The lookups in main
// spell that suffix out, so the two must change together.
BENCHMARK(BM_Cupons_modulo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Cupons_sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, which picks its platform then; with it the
    // program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // The means per coupon come straight from the fixture, as the reporter knows just the time of
    // a whole run.
    std::printf("%d coupons: median %.1f ms, plain sqlite3 %.1f ms (%zu statements), ratio %.2f (bound 3); "
                "per coupon, last run: first hundred %.0f us, last hundred %.0f us\n",
                kCupons, reporter.ms("BM_Cupons_modulo/iterations:1"),
                reporter.ms("BM_Cupons_sqlite/iterations:1"), g_comandosRaw,
                reporter.ratio("BM_Cupons_modulo/iterations:1", "BM_Cupons_sqlite/iterations:1"),
                Bench().primeiros, Bench().ultimos);
    // Called once the results have been printed, after the last use of the fixture.
    LibExit();
    return 0;
}
