// The second-generation mapping on a 990-item NF-e 3.10 against 50,000
// supplier codes and 5,000 mapping rows: the load and the mapping lookup
// against a bare pugixml parse and walk plus the lookup's own statements
// replayed through plain sqlite3. Its save against the save's statements
// replayed through plain sqlite3 in one transaction; and 200 CT-e 2.00
// saved back to back as the Deruv UVa batch saves them, with the time per
// document and the memory the run kept.

#include "bench/MedianRatio.h"
#include "bench/RawSql.h"

#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

#include <QApplication>
#include <QString>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItens = 990;
// The supplier's codes run from P-0 to P-49999, far more than the document cites, so each lookup
// has to find its row in a large table.
constexpr int kCodigosFornecedor = 50000;
constexpr int kMateriais = 50;
// Divided by four, which gives each table 1,250 rows. Keep it a multiple of four or the rows
// inserted fall short of the number printed.
constexpr int kDePara = 5000; // over the four mapping tables

QString Documento()
{
    QString dets;
    // The step of 37 spreads the codes over the supplier's table: item 1 cites P-37 and item 990
    // cites P-36630. The product stays below 50,000, so no two items share a code. The order in
    // xPed cycles through three values: item 1 names 2025/2, item 2 names 2025/3 and item 3 names
    // 2025/1.
    for (int i = 1; i <= kItens; ++i)
        dets +=
            QStringLiteral(
                "<det nItem=\"%1\"><prod><cProd>P-%2</cProd><xProd>Produto %2 do fornecedor</xProd>"
                "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>5.00</vUnCom>"
                "<vProd>10.00</vProd><vDesc>0.50</vDesc><xPed>2025/%3</xPed></prod><imposto><ICMS>"
                "<ICMS00><orig>0</orig><CST>00</CST><vBC>10.00</vBC><pICMS>12.00</pICMS><vICMS>1.20</vICMS>"
                "</ICMS00></ICMS><IPI><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI>"
                "<vIPI>0.50</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC>"
                "<pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST>"
                "<vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS>"
                "</imposto></det>")
                .arg(i)
                .arg(i * 37 % kCodigosFornecedor)
                .arg(i % 3 + 1);
    // The CNPJs are those of supplier 500 and company 1 in Banco, and the total of 9900.00 is 990
    // items of 10.00, so it has to be changed by hand along with kItens.
    return QStringLiteral(
               "<nfeProc versao=\"3.10\"><NFe><infNFe versao=\"3.10\" "
               "Id=\"NFe35251122222222000122550010000000011000000017\"><ide><mod>55</mod>"
               "<serie>1</serie><nNF>1</nNF><dhEmi>2025-11-03T10:00:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>22222222000122</CNPJ></emit><dest><CNPJ>11111111000111</CNPJ></dest>") +
           dets +
           QStringLiteral(
               "<transp><vol><esp>CAIXA</esp><pesoL>1.000</pesoL><pesoB>1.100</pesoB></vol></transp>"
               "<total><ICMSTot><vProd>9900.00</vProd><vNF>9900.00</vNF></ICMSTot></total></"
               "infNFe></NFe></nfeProc>");
}

const QString& Texto()
{
    static const QString t = Documento();
    return t;
}

// One in-memory database for all the benchmarks here. Small tables go in through db::Database with
// dotted names; the large ones go straight to sqlite under their stored names, with a double
// underscore.
struct Banco {
    std::unique_ptr<db::Database> banco;
    sqlite3* Handle() const { return static_cast<sqlite3*>(banco->Handle()); }
    void Executa(const QByteArray& sql)
    {
        db::Params p;
        banco->Execute(QString::fromUtf8(sql), p);
    }
    Banco()
    {
        // The connection comes first because DBSync and the session user both take its handle. The
        // motors receive no database directly, and the statement traces are set on this same
        // handle.
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(Handle(), QStringLiteral("DEMO"), 100);
        Executa("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'E', "
                "'11111111000111', 'SP')");
        Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ) VALUES (10, 'F', 'RS', "
                "'22222222000122')");
        Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, CGC, UF, ID_ENTIDADE) VALUES (500, "
                "'22222222000122', 'RS', 10)");
        Executa("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) "
                "VALUES (1, 'Compras')");
        // 1102 is for the NF-e's items and 1353 for the CT-e batch, which passes that code to
        // Completa.
        Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO) "
                "VALUES (1102, 'DE', 'E'), (1353, 'DE', 'E')");
        Executa(
            "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('000', 1)");
        Executa(
            "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO) VALUES ('000', "
            "'E'), ('00', 'E'), ('53', 'E'), ('053', 'E')");
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO) "
                "VALUES ('50', 'E')");
        Executa("INSERT INTO KORDA_MAT.UNIDADE_MEDIDA VALUES ('UN', 'Unidade')");
        Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
                "(5, 1, 'Central')");
        // Orders 2025/1 to 2025/3, written just as the document's xPed writes them and placed with
        // the same supplier and company. Mapeia later insists on finding all three.
        for (int n = 1; n <= 3; ++n)
            Executa(QStringLiteral(
                        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, "
                        "NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR) VALUES (%1, 2025, '2025/%1', "
                        "1, 500)")
                        .arg(n)
                        .toUtf8());
        for (int i = 0; i < kMateriais; ++i) {
            const QByteArray m = QByteArray::number(1000 + i);
            Executa("INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (5, " + m +
                    ")");
            Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                    "CODIGO_ALMOXARIFADO) VALUES (" +
                    m + ", 'Material " + m + "', 'UN', 'D', 5)");
            Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                    "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (" +
                    m + ", 'UN', 'UN', 1)");
        }
        // The bulk rows go straight in: they are the data, not what is timed.
        bench::exec(Handle(), "BEGIN");
        // The recursive query counts from 0 to 49,999 and makes one supplier code for each number,
        // sharing them out among the fifty materials. P-37 leads to material 1037 and P-74 to
        // material 1024, since 74 % 50 is 24.
        bench::exec(Handle(),
                    ("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(kCodigosFornecedor - 1) +
                     ") INSERT INTO KORDA_MAT__MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
                     "CODIGO_MATERIAL_FORNECEDOR) SELECT 1000 + i % " +
                     std::to_string(kMateriais) + ", 500, 'P-' || i FROM n")
                        .c_str());
        // A quarter of the mapping rows in each table, over many categories;
        // category 1 maps the document's codes.
        const std::string quarto = std::to_string(kDePara / 4 - 1);
        // With 5,000 rows in all, quarto is 1249, so i runs from 0 to 1249 and each table receives
        // 1,250 rows, one for each category from 1 to 1250. Only the row of category 1 serves the
        // document.
        const std::string n =
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + quarto + ") ";
        // No column list is given, so the values have to follow the table's own order: source
        // code, target code, category.
        bench::exec(
            Handle(),
            (n + "INSERT INTO KORDA_MAT__DEPARA_NATUREZA_OPERACAO SELECT 5102, 1102, i + 1 FROM n").c_str());
        bench::exec(
            Handle(),
            (n + "INSERT INTO KORDA_MAT__DEPARA_SITUACAO_TRIBUTARIA SELECT '000', '000', i + 1 FROM n")
                .c_str());
        bench::exec(
            Handle(),
            (n + "INSERT INTO KORDA_MAT__DEPARA_SITUACAO_TRIBUTARIA_IPI SELECT '050', '000', i + 1 FROM n")
                .c_str());
        bench::exec(
            Handle(),
            (n + "INSERT INTO KORDA_MAT__DEPARA_ST_PIS_COFINS SELECT '01', '50', i + 1 FROM n").c_str());
        // The bulk rows share one transaction, which spares sqlite a commit for each insert. It
        // has to be closed before the benchmarks start transactions of their own on this
        // connection.
        bench::exec(Handle(), "COMMIT");
    }
};

// Kept to the process's end: its connection must not close after the
// application object and the module's library are gone.
Banco& Base()
{
    static Banco* b = new Banco;
    return *b;
}

// Sets the inputs, binds the document with the 3.10 layout, loads it, and only then gives the
// entry date and category. The category's exit handler comes last because it works from what the
// earlier steps have filled in.
void Mapeia(TDeParaMotor& m)
{
    m.XMLDocument1 = Texto();
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("SP");
    m.nEspecie = QStringLiteral("NFE");
    m.ExecutaWS(LayoutNFe310());
    m.HabilitaDesabilitaImpostoEntradaAutomatico();
    m.CarregaDadosNotaFiscal();
    m.DataEntrada = rtl::Variant::fromDateTime(46000);
    m.CategoriaEntradaTexto = QStringLiteral("1");
    m.edt_CategoriaEntradaExit();
    // The items cite three different orders, so any other count means that xPed was not matched.
    // The run stops then, since a mapping that did less work would be timed as a faster one.
    if (m.RxMemoryData.RecordCount() != kItens || m.Memo_OrdemCompra.size() != 3) {
        std::fprintf(stderr, "mapped %d of %d items, %lld orders\n", m.RxMemoryData.RecordCount(), kItens,
                     static_cast<long long>(m.Memo_OrdemCompra.size()));
        std::abort();
    }
}

void Mapeia()
{
    TDeParaMotor m;
    Mapeia(m);
}

// The mapped rows as the user leaves them to be saved: codes and warehouse.
void Completa(TDeParaMotor& m, const char* cfop = "1102")
{
    // Row by row by their numbers: a material typed runs its change rules
    // and may move its row in the grid's order.
    std::vector<rtl::Variant> linhas;
    // The row numbers are gathered before anything is changed, and each row is then found again by
    // its number. Walking with Next while rows move could skip some and visit others twice.
    for (m.RxMemoryData.First(); !m.RxMemoryData.Eof(); m.RxMemoryData.Next())
        linhas.push_back(m.Campo("id_item").Value());
    for (const rtl::Variant& linha : linhas) {
        m.RxMemoryData.Locate(QStringLiteral("id_item"), {linha});
        // Only empty fields are filled, so what the mapping found is kept. ProdutoPara comes first
        // in the list, ahead of the codes, so its change rules have run by the time each of the
        // others is tested for being empty.
        for (const auto& [campo, valor] :
             {std::pair{"ProdutoPara", "1000"}, std::pair{"CfopPara", cfop}, std::pair{"IcmsPara", "000"},
              std::pair{"IpiPara", "000"}, std::pair{"CofinsPara", "50"}})
            if (m.Campo(campo).AsString().isEmpty())
                m.Atribui(campo, QString::fromUtf8(valor));
        // Assigned on every row, even one that already has a warehouse; 5 is the only one in the
        // database.
        m.Atribui("CodigoAlmoxarifado", 5);
        m.RxMemoryData.Post();
    }
    m.DataEmissaoEdit = QStringLiteral("03/11/2025");
}

// Kept after the benchmark ends because main prints its size.
std::vector<std::string> g_comandos;
// The save's statements without those that open or close a transaction, so the printed count
// covers only the reads and writes.
std::vector<std::string> g_comandosGravacao;

// The bare walk of what the load and the lookup read from each item.
std::size_t PugiParseWalk(const std::string& utf8)
{
    pugi::xml_document d;
    d.load_buffer(utf8.data(), utf8.size());
    // Item 1 adds 40 for its five texts, 17 for its whole amounts, 17 for ICMS, 15 each for IPI,
    // PIS and COFINS, and 1 for nItem: 120 in all. The sum only keeps the reads from being
    // optimised away.
    std::size_t soma = 0;
    for (pugi::xml_node det = d.child("nfeProc").child("NFe").child("infNFe").child("det"); det;
         det = det.next_sibling("det")) {
        const pugi::xml_node prod = det.child("prod");
        for (const char* c : {"cProd", "xProd", "CFOP", "uCom", "xPed"})
            soma += std::strlen(prod.child_value(c));
        for (const char* c : {"qCom", "vUnCom", "vProd", "vFrete", "vDesc", "vOutro"})
            soma += std::size_t(std::strtod(prod.child_value(c), nullptr));
        const pugi::xml_node imposto = det.child("imposto");
        // The group under ICMS is named after its tax situation, ICMS00 here, so it is taken by
        // position and not by name.
        const pugi::xml_node icms = imposto.child("ICMS").first_child();
        for (const char* c : {"orig", "CST", "vBC", "pICMS", "vICMS"})
            soma += std::strlen(icms.child_value(c));
        for (const char* g : {"IPI", "PIS", "COFINS"}) {
            const pugi::xml_node grupo = imposto.child(g).first_child();
            // Walks whatever fields the group has, so the three taxes share one loop although
            // their fields have different names. It relies on the tax group being the first child,
            // as it is in this document.
            for (pugi::xml_node c = grupo.first_child(); c; c = c.next_sibling())
                soma += std::strlen(c.child_value());
        }
        soma += std::size_t(det.attribute("nItem").as_int());
    }
    return soma;
}

// Times the load and the lookup together, with a new motor for each iteration.
void BM_CargaEPesquisa(benchmark::State& state)
{
    // Builds the database before the loop; left to the first use, its 50,000 codes would be
    // counted as mapping time.
    Base();
    try {
        for (auto _ : state)
            Mapeia();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    state.counters["items"] = kItens;
}

void BM_PugixmlMaisSqlite(benchmark::State& state)
{
    sqlite3* handle = Base().Handle();
    {
        const bench::StatementTrace rastro(handle);
        Mapeia();
        // The list is copied out while the trace object is alive. The block ends its life before
        // the replay, so the trace does not reach into the timed loop.
        g_comandos = rastro.statements();
    }
    state.counters["statements"] = double(g_comandos.size());
    const std::string utf8 = Texto().toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PugiParseWalk(utf8));
        // The callback hands each value to DoNotOptimize, so reading the results counts as part of
        // the raw side's work.
        bench::replay(handle, g_comandos, [](const unsigned char* v) { benchmark::DoNotOptimize(v); });
    }
}

// The save's transaction: header, 990 items grouped by material, learnt
// mappings, delivered orders, the XML.
void BM_Gravacao(benchmark::State& state)
{
    Base();
    try {
        for (auto _ : state) {
            // A motor is spent on one save, so a new one is mapped and completed for each
            // iteration with the clock stopped.
            state.PauseTiming();
            TDeParaMotor m;
            Mapeia(m);
            Completa(m);
            state.ResumeTiming();
            m.GravaNotaEmTransacao();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Runs the real save once to learn its statements, then times them in a transaction that is rolled
// back each time, so the replay itself adds nothing to the database.
void BM_GravacaoReplay(benchmark::State& state)
{
    sqlite3* handle = Base().Handle();
    TDeParaMotor m;
    Mapeia(m);
    Completa(m);
    {
        const bench::StatementTrace rastro(handle);
        m.GravaNotaEmTransacao();
        // The function may be called more than once while the iteration count is being settled,
        // and the list must hold a single save.
        g_comandosGravacao.clear();
        // The raw side's own transaction replaces the save's.
        for (const std::string& sql : rastro.statements())
            if (sql.rfind("BEGIN", 0) != 0 && sql.rfind("COMMIT", 0) != 0 && sql.rfind("SAVEPOINT", 0) != 0 &&
                sql.rfind("RELEASE", 0) != 0)
                g_comandosGravacao.push_back(sql);
    }
    state.counters["statements"] = double(g_comandosGravacao.size());
    for (auto _ : state) {
        bench::exec(handle, "BEGIN");
        bench::replay(handle, g_comandosGravacao,
                      [](const unsigned char* v) { benchmark::DoNotOptimize(v); });
        // Takes back what the replay wrote, so each iteration starts from the same tables.
        bench::exec(handle, "ROLLBACK");
    }
}

// A CT-e 2.00 of its own number (a key of its own).
QString CTe200(int n)
{
    // The number takes nine digits in the key: 7 becomes 000000007. With the 25 digits before it
    // and the 10 after it, the key has the 44 digits that a CT-e key requires.
    const QString numero = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
    return QStringLiteral(
               "<cteProc versao=\"2.00\"><CTe><infCte versao=\"2.00\" Id=\"CTe3525112222222200012257001")
        .append(numero)
        .append(
            QStringLiteral(
                "1000003217\"><ide><CFOP>5353</CFOP><serie>1</serie><nCT>%1</nCT>"
                "<dhEmi>2025-11-03T10:00:00</dhEmi><cMunIni>4314902</cMunIni><cMunFim>3550308</cMunFim></ide>"
                "<emit><CNPJ>22222222000122</CNPJ></emit><dest><CNPJ>11111111000111</CNPJ></dest>"
                "<vPrest><vTPrest>100.00</vTPrest><vRec>100.00</vRec><Comp><xNome>FRETE PESO</xNome>"
                "<vComp>80.00</vComp></Comp><Comp><xNome>PEDAGIO</xNome><vComp>20.00</vComp></Comp></vPrest>"
                "<imp><ICMS><ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS>"
                "</ICMS00></ICMS></imp><infCTeNorm><infDoc/><cobr><fat><nFat>1</nFat><vOrig>100.00</vOrig>"
                "</fat></cobr></infCTeNorm></infCte></CTe></cteProc>")
                .arg(n));
}

// The process's resident memory in kilobytes, as Linux reports it. Where that source cannot be
// read or lacks the entry, the result is 0.
long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmRSS:", 0) == 0)
            return std::atol(linha.c_str() + 6);
    return 0;
}

constexpr int kConhecimentos = 200;
// Read before the first document and after the last one of a batch, for the memory line that main
// prints.
long g_rssAntes = 0, g_rssDepois = 0;
// Only ever counts up, so documents keep distinct numbers and keys even if the batch is run more
// than once in the process.
int g_lote = 0;

// The batch's road for each document: bind, load, category, save.
void BM_Lote200CTe(benchmark::State& state)
{
    Base();
    try {
        for (auto _ : state) {
            g_rssAntes = RssKb();
            for (int i = 0; i < kConhecimentos; ++i) {
                // Each document has its own motor, destroyed before the next begins. None is alive
                // when the memory is read after the loop, so the difference shows what the run
                // kept and not what a live motor holds.
                TDeParaMotor m;
                // Set after the engine is made, as the batch sets it.
                ImportacaoMultiCte = true;
                m.XMLDocument1 = CTe200(++g_lote);
                m.CodigoEmpresa = 1;
                m.UfEmpresa = QStringLiteral("SP");
                m.nEspecie = QStringLiteral("CTE");
                m.ExecutaWS(LayoutCTe200());
                m.HabilitaDesabilitaImpostoEntradaAutomatico();
                m.CarregaDadosNotaFiscal();
                m.DataEntrada = rtl::Variant::fromDateTime(46000);
                m.CategoriaEntradaTexto = QStringLiteral("1");
                m.edt_CategoriaEntradaExit();
                // The conversion table knows only CFOP 5102, so the document's 5353 has no row
                // there and 1353 is given as the code to fall back on.
                Completa(m, "1353");
                // Saves through the button's handler and not through GravaNotaEmTransacao, so this
                // measures the whole click.
                m.B_GravaClick();
            }
            g_rssDepois = RssKb();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    // The flag is global and would otherwise change how later motors behave. It is placed after
    // the catch so that a failed batch clears it as well.
    ImportacaoMultiCte = false;
    state.counters["documents"] = kConhecimentos;
}

BENCHMARK(BM_CargaEPesquisa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlMaisSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gravacao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GravacaoReplay)->Unit(benchmark::kMillisecond);
// One iteration is already 200 documents. Fixing the count adds /iterations:1 to the benchmark's
// name, and main has to ask for it under that full name.
BENCHMARK(BM_Lote200CTe)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform as it is made; with it
    // the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf(
        "NF-e 3.10 load and lookup / pugixml walk + its statements in sqlite3: %.2f (%.1f ms / %.1f ms, "
        "%d items, %zu statements, %d supplier codes, %d mapping rows)\n",
        reporter.ratio("BM_CargaEPesquisa", "BM_PugixmlMaisSqlite"), reporter.ms("BM_CargaEPesquisa"),
        reporter.ms("BM_PugixmlMaisSqlite"), kItens, g_comandos.size(), kCodigosFornecedor, kDePara);
    std::printf("NF-e 3.10 save / its statements in sqlite3 in one transaction: %.2f (%.1f ms / %.1f ms, %d "
                "items, %zu statements)\n",
                reporter.ratio("BM_Gravacao", "BM_GravacaoReplay"), reporter.ms("BM_Gravacao"),
                reporter.ms("BM_GravacaoReplay"), kItens, g_comandosGravacao.size());
    // The benchmark's time is for the whole batch, so it is divided by the 200 documents: 1,000 ms
    // would print as 5.00 ms each. The memory figure is signed, as it may also go down.
    std::printf(
        "%d CT-e 2.00 back to back: %.2f ms per document, memory %+ld KB over the run (%ld to %ld KB)\n",
        kConhecimentos, reporter.ms("BM_Lote200CTe/iterations:1") / kConhecimentos, g_rssDepois - g_rssAntes, g_rssAntes,
        g_rssDepois);
    // Sends the results out before the library is closed, so trouble during the teardown cannot
    // lose them.
    std::fflush(stdout);
    // Called while the application object still exists, since app is destroyed only when main
    // returns.
    LibExit();
    return 0;
}
