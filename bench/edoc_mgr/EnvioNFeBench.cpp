// The NF-e send of 50 documents of 200 items to the loopback service (TX2,
// encoding, post, a 50-line consult with about 50 KB of XML each, the state
// writes) against the same 50 TX2 builds plus one bare post of each body.
// The ratio is printed by the program's main (bound 1.5).
#include "bench/RawSql.h"
#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr int kNotasEnvio = 50;
// Makes 10,000 item rows in all, 200 for each of the 50 notes.
constexpr int kItensEnvio = 200;

// Everything both benchmarks share: the seeded database, the loopback service with its document
// store, and the core whose client posts to that service. The store works on the service, and the
// core on the database.
struct EnvioFixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<fakes::FakeDocManager> servico;
    std::unique_ptr<fakes::ManagerStore> store;
    std::unique_ptr<EdocManagerCore> nucleo;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

// Pads n with zeros to nine digits, so 7 becomes 000000007 and the key has 25 + 9 + 10 = 44
// digits. The padding length is 9 minus the digits of n, so n may have nine digits at most; here
// it runs from 1 to 50.
std::string chaveEnvio(int n)
{
    return "3125121234567800019955001" + std::string(9 - std::to_string(n).size(), '0') + std::to_string(n) +
           "1000000010";
}

EnvioFixture& envioFixture()
{
    // Left alive to the end: the service and the queries outlive the run.
    static EnvioFixture& f = *[] {
        auto* px = new EnvioFixture;
        EnvioFixture& x = *px;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, x.database->Handle(), nullptr);
        x.servico = std::make_unique<fakes::FakeDocManager>();
        // Started before the parameters row is written, since that row stores the port the service
        // reports.
        x.servico->start();
        // Gives the plain benchmark an address with a fixed answer, so its posts cost the transfer
        // and little else.
        x.servico->route("POST", "/bare", fakes::HttpAnswer::text(QStringLiteral("OK")));
        x.store = std::make_unique<fakes::ManagerStore>(*x.servico);
        // 51,200 bytes for the XML of each authorised document, which makes the consult replies in
        // the module's send as heavy as the bound assumes.
        x.store->setAuthorisedXmlSize(50 * 1024);
        sqlite3* h = x.handle();
        bench::exec(
            h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, REGIME_TRIBUTARIO) "
               "VALUES (72, 'BENCH', '12345678000199', 'MG', 3)");
        // Host and port point the client at the service started above, so all traffic stays on
        // this machine.
        bench::exec(
            h, ("INSERT INTO KORDA_NFE__PARAMETROS (CODIGO_EMPRESA, VERSAO_XML, "
                "IDENTIFICACAO_AMBIENTE_NFE, MENSAGEIRO, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                "EDOC_SENHA, EDOC_DELIMITADOR) VALUES (72, '4.00', 1, 'M', '127.0.0.1', '" +
                x.servico->portText().toStdString() + "', 'G', 'u', 'p', '|')")
                   .c_str());
        bench::exec(h, "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) "
                       "VALUES (7200, 'CLIENTE', '98765432000110', 'SP')");
        // One transaction for the 50 notes and their 10,000 items.
        bench::exec(h, "BEGIN");
        // The notes get the ids 72001 to 72050. The rest of the code relies on this when it writes
        // 72000 + n.
        for (int n = 1; n <= kNotasEnvio; ++n) {
            const std::string id = std::to_string(72000 + n);
            bench::exec(
                h, ("INSERT INTO KORDA_NFE__NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, SERIE, "
                    "NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, VALOR_TOTAL, FINALIDADE_EMISSAO, "
                    "FORMA_EMISSAO, CHAVE_ACESSO) VALUES (" +
                    id + ", 72, 'D', '1', " + std::to_string(n) + ", 1, 7200, 25000, 1, 1, '" +
                    chaveEnvio(n) + "')")
                       .c_str());
            // The item id is n * 1000 + i, so note 3, item 5 is 3005. It stays unique while a note
            // has fewer than 1,000 items. Each item is worth 10 x 12.5 = 125, and 200 of them make
            // the note's 25000.
            for (int i = 1; i <= kItensEnvio; ++i)
                bench::exec(h,
                            ("INSERT INTO KORDA_NFE__ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                             "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
                             "TOTAL_ITEM, ORIGEM, CST_ICMS) VALUES (" +
                             std::to_string(n * 1000 + i) + ", " + id + ", " + std::to_string(i) + ", 'P" +
                             std::to_string(i) + "', 'CORTE BOVINO', 5101, 'KG', 10, 12.5, 125, 0, '000')")
                                .c_str());
        }
        bench::exec(h, "COMMIT");
        // The core takes over the web client, but gets only a plain pointer to the database, which
        // the fixture keeps.
        x.nucleo = std::make_unique<EdocManagerCore>(x.database.get(), std::make_unique<TEdocClienteWeb>());
        // Done after the commit, so the first note and the parameters row with the service's port
        // are there to be read.
        x.nucleo->abreNFe(72001);
        x.nucleo->setarParametrosEDoc();
        // List 1 is cleared and then given the ids of all 50 notes.
        LimpaClausulaIn(1);
        for (int n = 1; n <= kNotasEnvio; ++n)
            InsereClausulaIn(1, rtl::Variant(72000 + n));
        return px;
    }();
    return f;
}

void BM_Envio_modulo(benchmark::State& state)
{
    EnvioFixture& f = envioFixture();
    for (auto _ : state) {
        // Putting the notes back and reading the selection again is preparation, not part of the
        // send, so the clock is stopped for it.
        state.PauseTiming();
        // The send writes new states to the notes, so each iteration first sets them back to 'D'.
        // No WHERE is needed, as the table holds just these 50.
        bench::exec(f.handle(), "UPDATE KORDA_NFE__NOTA_FISCAL SET SITUACAO = 'D'");
        db::Query& selecao = f.nucleo->Q_NFeSelecionada();
        // Closed and opened again so that the query's rows show the states just reset and not
        // those of the previous send.
        selecao.Close();
        selecao.Open();
        state.ResumeTiming();
        // Built after the clock restarts, so setting up the send counts as part of it.
        TEnvioNFe envio(*f.nucleo, {{}, {}, {QStringLiteral("Produção"), QString()}, false});
        benchmark::DoNotOptimize(envio.enviarNFe(selecao).situacao);
    }
}

// The least work that still builds and delivers every body: one builder for the 50 notes and one
// post each, with no consult and no state writes. What the module takes beyond this is the cost of
// the rest of the send.
void BM_Envio_tx2_e_post(benchmark::State& state)
{
    EnvioFixture& f = envioFixture();
    for (auto _ : state) {
        TGeradorTX2NFe gerador(*f.nucleo, {QStringLiteral("Produção"), QString()});
        for (int n = 1; n <= kNotasEnvio; ++n) {
            // A new object for each note, so no text from the previous one is carried into the
            // next body.
            TNFe nfe;
            nfe.id_nota = 72000 + n;
            gerador.gerarTX2NFe(nfe);
            benchmark::DoNotOptimize(f.nucleo->transporte().postTx2(QStringLiteral("/bare"), nfe.NFe));
        }
    }
}

// Registering here is enough for the program's main to run both. Main looks them up by name with
// "/iterations:3" at the end, so the count and those names must agree.
BENCHMARK(BM_Envio_modulo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Envio_tx2_e_post)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
