// The in-process manager's load list of 5,000 NF-e: "Selecionar Todos" and
// the selection of the ticked documents (key list 1 and its query), against
// the same statements replayed through plain sqlite3 (the list reopened, the
// key-list inserts, the selection query). Bound: 3x.
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Ids run from 1 to kNotas in both NOTA_FISCAL and NOTA_SAIDA, so this one number sizes the list
// that is ticked.
constexpr int kNotas = 5000;

// Answers the "first 50 only?" question with No: every row is ticked.
class RespondeNao : public ui::DialogService {
public:
    // Answers without reading the request or opening a window, so the timed click never waits for
    // a user.
    ui::DialogAnswer run(const ui::DialogRequest&) override { return {ui::mrNo, {}}; }
};

// tela keeps a raw pointer to banco and its dialogs go to nao, so both are declared before it and
// outlive it.
struct ListaBench {
    ListaBench()
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        banco->Execute(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                                      "VALUES (1, 'MATRIZ', '12.345.678/0001-99', 'PR')"));
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO) VALUES (1, 'm')"));
        for (int i = 1; i <= kNotas; ++i) {
            // Builds a 44-digit key from 25 fixed digits, the number padded to nine and ten fixed
            // digits. For i = 7 the middle is 000000007, so keys differ in that part alone.
            const QString chave = QStringLiteral("4126121234567800019955001") +
                                  QString::number(i).rightJustified(9, u'0') + QStringLiteral("1000000010");
            banco->Execute(
                QStringLiteral("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, "
                               "SITUACAO, FORMA_EMISSAO, ESPECIE, SERIE, NUMERO_DOCUMENTO, "
                               "TIPO_DOCUMENTO, VALOR_TOTAL, CHAVE_ACESSO) VALUES (%1, 1, 'D', 1, "
                               "'NFE', '1', %1, 1, 10, '%2')")
                    .arg(i)
                    .arg(chave));
            // The note's id serves as sequence, number and link to NOTA_FISCAL. The 700 must equal
            // the value put in list 14 below.
            banco->Execute(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, "
                                          "CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO) "
                                          "VALUES (%1, 1, %1, %1, 700)")
                               .arg(i));
        }
        // Emptied first so that 700, shared by all the seeded rows, is the one value in the list
        // when abreRomaneio runs.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(700));
        // Installed before the screen exists; the previous service is kept for the destructor to
        // put back.
        anterior = ui::setDialogService(&nao);
        tela = std::make_unique<TF_eDoc_Nativo>(banco.get());
        tela->nucleo().mostraSomente(TAbaEdoc::Romaneio);
        tela->nucleo().abreRomaneio();
    }
    ~ListaBench()
    {
        // The screen goes first, while its database and the dialog service it was built under
        // still exist.
        tela.reset();
        ui::setDialogService(anterior);
    }
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }
    // One unit of work for both benchmarks: timed directly in one, traced once for its statements
    // in the other.
    void marcaESeleciona()
    {
        tela->nucleo().b_SelecionarTodosClick();
        benchmark::DoNotOptimize(tela->nucleo().selecionarNFe(TAbaEdoc::Romaneio).RecordCount());
    }

    RespondeNao nao;
    ui::DialogService* anterior = nullptr;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_eDoc_Nativo> tela;
};

// Built on the first call, which both benchmarks make ahead of their loops, so seeding 5,000 notes
// is not timed.
ListaBench& Lista()
{
    static ListaBench lista;
    return lista;
}

void BM_Ticagem_modulo(benchmark::State& state)
{
    ListaBench& l = Lista();
    for (auto _ : state)
        l.marcaESeleciona();
}

void BM_Ticagem_sqlite(benchmark::State& state)
{
    // The tracing run happens before the loop. What is timed is the replay of the captured
    // statements on the same connection, and the running count keeps the reads from being
    // optimised away.
    ListaBench& l = Lista();
    const std::vector<std::string> comandos =
        bench::traceStatements(l.handle(), [&] { l.marcaESeleciona(); });
    std::size_t lidos = 0;
    for (auto _ : state)
        lidos += bench::replayCounting(l.handle(), comandos);
    benchmark::DoNotOptimize(lidos);
}

BENCHMARK(BM_Ticagem_modulo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ticagem_sqlite)->Unit(benchmark::kMillisecond);

} // namespace
