// The supplier XML mapping of a 990-item NF-e (50 materials, 10 of them of
// direct application) linking five purchase orders in turn: each link
// refreshes every row's warehouse and application from the orders and splits
// the cost of the direct-application materials. Against the same statements
// replayed through plain sqlite3.

#include "bench/MedianRatio.h"

#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

#include <QApplication>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItens = 990;
// Items take their product code as i % 50, so codes repeat through the document: 990 = 19 x 50 +
// 40 gives codes 1 to 40 twenty items each, and code 0 and codes 41 to 49 nineteen.
constexpr int kCodigos = 50;
// The first ten codes, materials 1000 to 1009, are the direct-application ones, both in the
// material table and in the order items.
constexpr int kDiretos = 10;
constexpr int kOrdens = 5;

// Builds the invoice as text. An item is 2 x 5.00 = 10.00 with 12% ICMS of 1.20, and 990 of them
// make the vNF of 9900.00, which is written out and must follow kItens. The issuer's and
// recipient's CNPJ are those of the supplier and company that Banco inserts.
QString Documento()
{
    QString dets;
    for (int i = 1; i <= kItens; ++i)
        dets += QStringLiteral("<det nItem=\"%1\"><prod><cProd>P-%2</cProd><xProd>Produto %2</xProd>"
                               "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>5.00</vUnCom>"
                               "<vProd>10.00</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
                               "<vBC>10.00</vBC><pICMS>12.00</pICMS><vICMS>1.20</vICMS></ICMS00></ICMS>"
                               "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST>"
                               "</COFINSNT></COFINS></imposto></det>")
                    .arg(i)
                    .arg(i % kCodigos);
    return QStringLiteral(
               "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><mod>55</mod>"
               "<serie>1</serie><nNF>1</nNF><dhEmi>2025-11-03T10:00:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>22222222000122</CNPJ></emit><dest><CNPJ>11111111000111</CNPJ></dest>") +
           dets +
           QStringLiteral("<total><ICMSTot><vNF>9900.00</vNF></ICMSTot></total></infNFe></NFe></nfeProc>");
}

// Creates the database and fills it in the constructor with what the mapping and the links look
// up: company, supplier, materials, orders and their items.
struct Banco {
    std::unique_ptr<db::Database> banco;
    void Executa(const QString& sql)
    {
        db::Params p;
        banco->Execute(sql, p);
    }
    Banco()
    {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        for (
            const char* sql :
            {"INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'E', "
             "'11111111000111', 'SP')",
             "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ) VALUES (10, 'F', 'RS', "
             "'22222222000122')",
             "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, CGC, UF, ID_ENTIDADE) VALUES (500, "
             "'22222222000122', 'RS', 10)",
             "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES "
             "(1, "
             "'Compras')",
             "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO) "
             "VALUES "
             "(1102, 'DE', 'E')",
             "INSERT INTO KORDA_MAT.UNIDADE_MEDIDA VALUES ('UN', 'Unidade')",
             "INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)",
             "INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES (5, "
             "1, "
             "'Central')",
             "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (10, 'Manutenção', 1), "
             "(20, 'Obras', 1)",
             "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
             "VALUES (1, 1, 10, 'Manutenção'), (2, 1, 20, 'Obras')"})
            Executa(QString::fromUtf8(sql));
        // Ties supplier code P-i to material 1000 + i, the link from an XML item to a material:
        // item 51 has code P-1, so it is material 1001. The unit conversion is 1 to 1.
        for (int i = 0; i < kCodigos; ++i) {
            const int m = 1000 + i;
            Executa(QStringLiteral(
                        "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, "
                        "SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO) VALUES (%1, 'Material %1', "
                        "'UN', 'D', %2, 5)")
                        .arg(m)
                        .arg(i < kDiretos ? 1 : 0));
            Executa(
                QStringLiteral("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE VALUES (%1, 'UN', 'UN', 1)").arg(m));
            Executa(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR VALUES (%1, 500, 'P-%2')")
                        .arg(m)
                        .arg(i));
        }
        for (int o = 1; o <= kOrdens; ++o) {
            Executa(
                QStringLiteral("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, "
                               "CODIGO_EMPRESA, CODIGO_FORNECEDOR, DIRETA) VALUES (%1, 2025, 1, 500, 0)")
                    .arg(o));
            for (int i = 0; i < kCodigos; ++i) {
                // Unique over the orders while kCodigos stays below 1000: order 3 with i = 7 gives
                // 3007. The same number also serves as the key of the item's cost row or purchase
                // request.
                const int id = o * 1000 + i;
                Executa(QStringLiteral(
                            "INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, "
                            "ID_ITEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, APROVADO, "
                            "APLICACAO_DIRETA) VALUES (%1, 2025, %2, %3, 10, %4, 1, %5)")
                            .arg(o)
                            .arg(id)
                            .arg(1000 + i)
                            .arg(100 * o)
                            .arg(i < kDiretos ? 1 : 0));
                // Direct items get a cost row for their full value, the others a request that
                // names warehouse 5. The cost goes to code 10 for odd orders and 20 for even ones,
                // so successive links bring different costs: order 2 gives 200 on code 20.
                if (i < kDiretos)
                    Executa(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, "
                                           "ID_ITEM_COMPRA, CODIGO_EMPENHO, VALOR) VALUES (%1, %1, %2, %3)")
                                .arg(id)
                                .arg(o % 2 ? 10 : 20)
                                .arg(100 * o));
                else
                    Executa(
                        QStringLiteral("INSERT INTO KORDA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, "
                                       "ID_ITEM_COMPRA, CODIGO_MATERIAL, TIPO, CODIGO_ALMOXARIFADO) VALUES "
                                       "(%1, %1, %2, 1, 5)")
                            .arg(id)
                            .arg(1000 + i));
            }
        }
    }
};

// Created on the first call. Motor() does not create the database itself, so Base() has to be
// called before it, as both benchmarks do.
Banco& Base()
{
    static Banco b;
    return b;
}

// The engine with its 990 rows mapped, kept between iterations.
TDeParaMotor& Motor()
{
    // Allocated once and not deleted, so the mapped rows serve all later passes and no destructor
    // runs for the engine.
    static TDeParaMotor* m = [] {
        auto* motor = new TDeParaMotor;
        motor->XMLDocument1 = Documento();
        motor->CodigoEmpresa = 1;
        motor->UfEmpresa = QStringLiteral("SP");
        motor->ExecutaWS(QStringLiteral("NFE"));
        motor->HabilitaDesabilitaImpostoEntradaAutomatico();
        motor->CarregaDadosNotaFiscal();
        motor->DataEntrada = rtl::Variant::fromDateTime(46000);
        motor->CategoriaEntradaTexto = QStringLiteral("1");
        motor->edt_CategoriaEntradaExit();
        // A document mapped in part would make the links refresh fewer rows and the time look
        // better, so the run stops instead.
        if (motor->RxMemoryData.RecordCount() != kItens) {
            std::fprintf(stderr, "mapped %d of %d items\n", motor->RxMemoryData.RecordCount(), kItens);
            std::abort();
        }
        return motor;
    }();
    return *m;
}

// Five links in turn, each refreshing every row; then back to no link.
void VinculaOrdens()
{
    TDeParaMotor& m = Motor();
    // Clears what the previous pass linked. The check below expects exactly five orders, which
    // holds on a second pass only if the list starts empty.
    m.limpaDadosCategoria();
    m.RxMDistribuicaoCusto.SetFiltered(false);
    m.RxMDistribuicaoCusto.EmptyTable();
    for (int o = 1; o <= kOrdens; ++o) {
        const QString chave = QStringLiteral("2025/%1").arg(o);
        // Stands in for the order search: it answers at once with a key such as "2025/1". The key
        // is captured by value because the engine keeps the function after this turn of the loop
        // has ended.
        m.abrePesquisaOrdem = [chave](const QString&, const TDeParaMotor::ValoresPesquisa&) { return chave; };
        m.b_add_ordemClick();
    }
    // Both conditions guard against timing links that did nothing: five orders must be listed and
    // some cost must have been distributed.
    if (m.Memo_OrdemCompra.size() != kOrdens || m.RxMDistribuicaoCusto.IsEmpty()) {
        std::fprintf(stderr, "linked %d orders\n", int(m.Memo_OrdemCompra.size()));
        std::abort();
    }
}

// Filled by Rastreia and replayed in order by BM_SqliteReplay. It is global because the trace is
// registered without a context pointer.
std::vector<std::string> g_comandos;
// For SQLITE_TRACE_STMT, p is the statement that is starting. The expanded text has the bound
// values written in, so it can be replayed without binding. It is null when SQLite cannot build
// it, and it belongs to the caller, hence sqlite3_free, which accepts null.
int Rastreia(unsigned, void*, void* p, void*)
{
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql)
        g_comandos.emplace_back(sql);
    sqlite3_free(sql);
    return 0;
}

void BM_VinculaOrdens(benchmark::State& state)
{
    Base();
    // An exception from the engine marks this benchmark as failed with its message and lets the
    // others run.
    try {
        for (auto _ : state)
            VinculaOrdens();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Records the statements of one pass over the five links, then times running those texts through
// plain sqlite3.
void BM_SqliteReplay(benchmark::State& state)
{
    auto* handle = static_cast<sqlite3*>(Base().banco->Handle());
    // Builds the engine before the trace starts, so that the statements of the mapping itself are
    // not recorded.
    Motor();
    // The library may call this function more than once, and the list would otherwise keep the
    // earlier recording.
    g_comandos.clear();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, Rastreia, nullptr);
    VinculaOrdens();
    // Switched off before the replay; otherwise the replayed statements would be added to the very
    // list being walked.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    state.counters["statements"] = double(g_comandos.size());
    for (auto _ : state) {
        for (const std::string& sql : g_comandos) {
            sqlite3_stmt* s = nullptr;
            // Each text is prepared anew in every iteration, so parsing and planning are part of
            // the replay's time.
            sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            sqlite3_finalize(s);
        }
    }
}

BENCHMARK(BM_VinculaOrdens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReplay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("five order links with their refreshes / replay: %.2f\n",
                reporter.ratio("BM_VinculaOrdens", "BM_SqliteReplay"));
    // The ratio is the point of the run: out before the statics' teardown.
    std::fflush(stdout);
    // _Exit does not flush the stdio buffers, so without the fflush before it the printed ratio
    // could be lost when the output goes to a file or pipe.
    std::_Exit(0);
}
