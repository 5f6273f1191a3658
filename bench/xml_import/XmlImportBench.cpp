// The supplier XML mapping on a 990-item NF-e: the items' supplier side
// against a bare pugixml parse and walk, and the whole mapping lookup (50
// distinct supplier codes, manual and automatic taxes) against its own
// statements replayed through plain sqlite3 plus that parse. The save of the
// mapped document (its transaction and its XML) against its own statements
// replayed through plain sqlite3 in one transaction. The whole road (parse,
// map, save) against a bare pugixml walk plus the same rows written through
// plain sqlite3.

#include "bench/MedianRatio.h"

#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/xml/Node.h"

#include <QApplication>
#include <QString>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Used for the document's length and for the check in Mapeia, so both follow it. The document's
// totals do not: they are written as 9900.00, which is 990 items of 10.00, and need changing by
// hand with this number.
constexpr int kItens = 990;
// Ties the document to the database: items cite the codes P-0 to P-49 and Banco registers the same
// fifty for the supplier, so each item can find its material.
constexpr int kCodigos = 50;

QString Documento()
{
    QString dets;
    // The code repeats every 50 items: items 1, 51 and 101 all cite P-1. Over 990 items, codes 1
    // to 40 come up 20 times and the other ten 19 times. Both %2 marks are filled by the single
    // second arg call.
    for (int i = 1; i <= kItens; ++i)
        dets += QStringLiteral(
                    "<det nItem=\"%1\"><prod><cProd>P-%2</cProd><xProd>Produto %2 do fornecedor</xProd>"
                    "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>5.00</vUnCom>"
                    "<vProd>10.00</vProd><vDesc>0.50</vDesc></prod><imposto><ICMS><ICMS00><orig>0</orig>"
                    "<CST>00</CST><vBC>10.00</vBC><pICMS>12.00</pICMS><vICMS>1.20</vICMS></ICMS00></ICMS>"
                    "<IPI><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI><vIPI>0.50</vIPI>"
                    "</IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS>"
                    "<vPIS>0.17</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC>"
                    "<pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS></imposto></det>")
                    .arg(i)
                    .arg(i % kCodigos);
    // The issuer's CNPJ is the one of supplier 500 and the recipient's is the one of company 1,
    // both inserted by Banco. Change one side and the document no longer belongs to the rows set
    // up for it.
    return QStringLiteral(
               "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\" "
               "Id=\"NFe35251122222222000122550010000000011000000017\"><ide><mod>55</mod>"
               "<serie>1</serie><nNF>1</nNF><dhEmi>2025-11-03T10:00:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>22222222000122</CNPJ></emit><dest><CNPJ>11111111000111</CNPJ></dest>") +
           dets +
           QStringLiteral("<total><ICMSTot><vProd>9900.00</vProd><vNF>9900.00</vNF></ICMSTot></total></"
                          "infNFe></NFe></nfeProc>");
}

const QString& Texto()
{
    // Built on the first call and kept, so the benchmarks share one text and later calls cost only
    // a reference.
    static const QString t = Documento();
    return t;
}

// An in-memory database holding just what the mapping of this document looks up: company,
// supplier, tax codes, the conversions under category 1 and fifty materials.
struct Banco {
    std::unique_ptr<db::Database> banco;
    void Executa(const char* sql)
    {
        db::Params p;
        banco->Execute(QString::fromUtf8(sql), p);
    }
    Banco()
    {
        // The order matters: the connection must exist before its handle can go to DBSync and to
        // the session user. The motors made later are given no database of their own, and the
        // traces watch this same handle for their statements.
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        Executa("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'E', "
                "'11111111000111', 'SP')");
        Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ) VALUES (10, 'F', 'RS', "
                "'22222222000122')");
        Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, CGC, UF, ID_ENTIDADE) VALUES (500, "
                "'22222222000122', 'RS', 10)");
        Executa("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) "
                "VALUES (1, "
                "'Compras')");
        Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO) "
                "VALUES (1102, 'DE', 'E')");
        Executa(
            "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('000', 1)");
        Executa(
            "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO) VALUES ('000', "
            "'E')");
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO) "
                "VALUES ('50', 'E')");
        Executa("INSERT INTO KORDA_MAT.UNIDADE_MEDIDA VALUES ('UN', 'Unidade')");
        // The conversions all belong to category 1, the one Mapeia types in. The document's CFOP
        // 5102 becomes 1102 here, a code that the NATUREZA_OPERACAO insert above has to supply.
        Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)");
        Executa("INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES ('000', '000', 1)");
        // The source code has three digits, '050', where the document writes a CST of 50 for the
        // IPI.
        Executa("INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI VALUES ('050', '000', 1)");
        Executa("INSERT INTO KORDA_MAT.DEPARA_ST_PIS_COFINS VALUES ('01', '50', 1)");
        // The rates repeat those of the document: ICMS 12 from RS to SP, IPI 5, PIS 1.65 and
        // COFINS 7.6. The two states are the supplier's and the company's, so changing a UF above
        // calls for the same change here.
        Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
                "SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, CODIGO_NATUREZA_OPERACAO, "
                "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) VALUES (1, 1, 'RS', 'SP', 1102, '000', 12)");
        Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, "
                "SEQUENCIAL_CATEGORIA_ENTRADA, "
                "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) VALUES (2, 1, '000', 5)");
        Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, "
                "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
                "VALUES (3, 1, '50', 1.65, 7.6)");
        Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
                "(5, 1, "
                "'Central')");
        // Material 1000 + i answers to supplier code P-i. Item 51 cites P-1 and so leads to
        // material 1001, which is kept in warehouse 5 and measured in UN with a conversion factor
        // of 1, leaving quantities as they are.
        for (int i = 0; i < kCodigos; ++i) {
            const QString m = QString::number(1000 + i);
            db::Params p;
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (5, %1)")
                    .arg(m),
                p);
            banco->Execute(
                QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, "
                               "CODIGO_UNIDADE_MEDIDA, SITUACAO) VALUES (%1, 'Material %1', 'UN', 'D')")
                    .arg(m),
                p);
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                    "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (%1, 'UN', 'UN', 1)")
                    .arg(m),
                p);
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
                    "CODIGO_MATERIAL_FORNECEDOR) VALUES (%1, 500, 'P-%2')")
                    .arg(m)
                    .arg(i),
                p);
        }
    }
    // Switches the database between manual and automatic entry taxes. Each benchmark that depends
    // on the choice calls it first, because the setting stays in the shared database from one
    // benchmark to the next.
    void Automatico(bool ligado)
    {
        // Clearing first makes repeated calls harmless: the table ends with one row or with none.
        // The start value 45000 lies before the entry date 46000 that Mapeia sets, so the document
        // falls in the automatic period.
        Executa("DELETE FROM KORDA.CONFIG_KORDA");
        if (ligado)
            Executa("INSERT INTO KORDA.CONFIG_KORDA (INICIO_IMPOSTO_ENTRADA_AUTO) VALUES (45000)");
    }
};

// Kept to the process's end: its connection must not close after the
// application object and the module's library are gone.
Banco& Base()
{
    // Made on the first call, so whichever benchmark comes first sets up the database. The
    // benchmarks that use it call it ahead of their loops to keep that work off the clock.
    static Banco* b = new Banco;
    return *b;
}

// Takes a motor from the bare text to fully mapped rows. The inputs go in first, then the document
// is read, then the entry date and category are set, and the category's exit handler comes last
// because it needs both.
void Mapeia(TDeParaMotor& m)
{
    m.XMLDocument1 = Texto();
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("SP");
    m.ExecutaWS(QStringLiteral("NFE"));
    m.HabilitaDesabilitaImpostoEntradaAutomatico();
    m.CarregaDadosNotaFiscal();
    m.DataEntrada = rtl::Variant::fromDateTime(46000);
    m.CategoriaEntradaTexto = QStringLiteral("1");
    // Called a second time because the entry date and the category were still unset at the first
    // call.
    m.HabilitaDesabilitaImpostoEntradaAutomatico();
    m.edt_CategoriaEntradaExit();
    // A mapping that lost items would do less work and give a flattering ratio. The process stops
    // here instead, and the catch blocks of the benchmarks do not hold back an abort.
    if (m.RxMemoryData.RecordCount() != kItens) {
        std::fprintf(stderr, "mapped %d of %d items\n", m.RxMemoryData.RecordCount(), kItens);
        std::abort();
    }
}

// Uses a new motor on each call, so making and destroying it is part of the time measured and no
// rows carry over from the call before.
void Mapeia()
{
    TDeParaMotor m;
    Mapeia(m);
}

// The mapped document as the user leaves it to be saved: every row with its
// codes and warehouse.
void Completa(TDeParaMotor& m)
{
    // Each row is opened with Edit and closed with Post before moving on, so the changes are
    // stored row by row.
    for (m.RxMemoryData.First(); !m.RxMemoryData.Eof(); m.RxMemoryData.Next()) {
        m.RxMemoryData.Edit();
        // Only empty fields are filled: a code that the mapping found stays. The fallbacks are
        // codes Banco has inserted, such as 1102 for the CFOP and 50 for PIS and COFINS.
        for (const auto& [campo, valor] : {std::pair{"CfopPara", "1102"}, std::pair{"IcmsPara", "000"},
                                           std::pair{"IpiPara", "000"}, std::pair{"CofinsPara", "50"}})
            if (m.Campo(campo).AsString().isEmpty())
                m.Campo(campo).SetAsString(QString::fromUtf8(valor));
        // Set on every row whether or not it holds a value. 5 is the only warehouse in the
        // database.
        m.Campo("CodigoAlmoxarifado").SetAsFloat(5);
        m.RxMemoryData.Post();
    }
    // The same day as the dhEmi of the document, 2025-11-03, in day/month/year form.
    m.DataEmissaoEdit = QStringLiteral("03/11/2025");
}

// The save's writes: one transaction, the XML stored inside it.
void Grava(TDeParaMotor& m)
{
    m.GravaNotaEmTransacao();
}

// Every statement our mapping runs, with its values, for the replay.
std::vector<std::string> g_comandos;
// How many statements each replay ran: the mapping with manual and with
// automatic taxes, and the save.
std::size_t g_comandosMapeamento[2] = {0, 0};
// Counted before the replay drops BEGIN and COMMIT, so it includes them when the save sends them.
std::size_t g_comandosGravacao = 0;
// Called by sqlite as each statement starts, with the statement in p. The text is taken with its
// bound values written in, so a replay can run it as it stands, without binding anything.
int Rastreia(unsigned, void*, void* p, void*)
{
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    // The expanded text is null when sqlite cannot build it, for lack of memory or because it is
    // too long; such a statement is left out of the list.
    if (sql)
        g_comandos.emplace_back(sql);
    // The text belongs to the caller and has to be given back to sqlite's own allocator. Freeing a
    // null pointer does nothing, so this needs no test.
    sqlite3_free(sql);
    return 0;
}

// The lower bound for reading the document: parse it, then touch the fields of each item. The
// lengths and numbers are added into a result the caller hands to DoNotOptimize, so the compiler
// cannot drop the reads. Item 1 adds 32 for its four texts, 17 for its numbers (2 + 5 + 10, with
// the 0.50 discount cut to 0) and 1 for nItem, 50 in all.
std::size_t PugiParseWalk(const std::string& utf8)
{
    pugi::xml_document d;
    d.load_buffer(utf8.data(), utf8.size());
    std::size_t soma = 0;
    // A missing element gives an empty node, and a child of an empty node is empty too, so a
    // document without this path runs the loop zero times.
    for (pugi::xml_node det = d.child("nfeProc").child("NFe").child("infNFe").child("det"); det;
         det = det.next_sibling("det")) {
        const pugi::xml_node prod = det.child("prod");
        for (const char* c : {"cProd", "xProd", "CFOP", "uCom"})
            soma += std::strlen(prod.child_value(c));
        // The document has no vFrete and no vOutro. pugixml gives an empty string for them, which
        // strtod reads as 0, so the searches are paid for without changing the sum.
        for (const char* c : {"qCom", "vUnCom", "vProd", "vFrete", "vDesc", "vOutro"})
            soma += std::size_t(std::strtod(prod.child_value(c), nullptr));
        soma += std::size_t(det.attribute("nItem").as_int());
    }
    return soma;
}

void BM_PugixmlParseWalk(benchmark::State& state)
{
    // Converted ahead of the loop, so the raw side is timed on parsing and walking alone.
    const std::string utf8 = Texto().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(PugiParseWalk(utf8));
}

// Times the supplier's half of the mapping by itself: the document is bound again in each
// iteration and its items are written to the row table, with no category set and no lookup asked
// for here.
void BM_LadoFornecedor(benchmark::State& state)
{
    TDeParaMotor m;
    m.XMLDocument1 = Texto();
    for (auto _ : state) {
        m.ExecutaWS(QStringLiteral("NFE"));
        // The motor outlives the iterations, so the rows are dropped each time; otherwise the
        // table would grow by 990 rows per iteration and later ones would run against a larger
        // table.
        m.RxMemoryData.EmptyTable();
        for (xml::Node det = m.Informacoes().child("det"); det; det = det.nextSibling("det")) {
            // LadoFornecedorNFe writes to the current row, so it has to stand between the Append
            // that opens the row and the Post that stores it.
            m.RxMemoryData.Append();
            m.LadoFornecedorNFe(det);
            m.RxMemoryData.Post();
        }
    }
}

// Argument 1 asks for automatic taxes and 0 for manual ones. An exception marks this benchmark as
// failed with its message and lets the others go on.
void BM_Mapeamento(benchmark::State& state)
{
    Base().Automatico(state.range(0) == 1);
    try {
        for (auto _ : state)
            Mapeia();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Maps once under the trace, outside the timed loop, and then times the recorded statements
// together with a bare parse. What our side costs above this is the mapping's own work.
void BM_SqliteReplay(benchmark::State& state)
{
    Base().Automatico(state.range(0) == 1);
    auto* handle = static_cast<sqlite3*>(Base().banco->Handle());
    // The benchmark library may call this function several times while it settles the iteration
    // count; without the clear, each call would add another full set of statements.
    g_comandos.clear();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, Rastreia, nullptr);
    Mapeia();
    // The trace has to stop before the replay. Rastreia appends to g_comandos, so a live trace
    // would grow the vector while the loop below walks it.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    state.counters["statements"] = double(g_comandos.size());
    g_comandosMapeamento[state.range(0) == 1 ? 1 : 0] = g_comandos.size();
    const std::string utf8 = Texto().toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PugiParseWalk(utf8));
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& sql : g_comandos) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &s, nullptr);
            // Rows are stepped to the end and each column is fetched as text, so the raw side also
            // pays for reading its results.
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            sqlite3_finalize(s);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// Each save needs a newly mapped motor, so mapping and completing run with the clock paused. Only
// the save, and the motor's destruction at the end of the body, is timed.
void BM_Gravacao(benchmark::State& state)
{
    Base().Automatico(false);
    try {
        for (auto _ : state) {
            state.PauseTiming();
            TDeParaMotor m;
            Mapeia(m);
            Completa(m);
            state.ResumeTiming();
            Grava(m);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Saves one invoice under the trace, removes it, and then times the same writes through plain
// sqlite3. The removal and the rollbacks leave the keys free for each pass.
void BM_GravacaoReplay(benchmark::State& state)
{
    Base().Automatico(false);
    auto* handle = static_cast<sqlite3*>(Base().banco->Handle());
    TDeParaMotor m;
    Mapeia(m);
    Completa(m);
    g_comandos.clear();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, Rastreia, nullptr);
    try {
        Grava(m);
    } catch (const std::exception& e) {
        // The trace is switched off on this path too, or the statements of the following
        // benchmarks would keep landing in g_comandos.
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        state.SkipWithError(e.what());
        return;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    state.counters["statements"] = double(g_comandos.size());
    g_comandosGravacao = g_comandos.size();
    // The replay writes the same invoice again, each time rolled back.
    const std::string nota = std::to_string(std::llround(m.NotaGravada));
    // The items go before the header they belong to. Statements sent straight to sqlite use the
    // stored table name, KORDA_MAT__ITEM_ENTRADA, where those that pass through db::Database write
    // KORDA_MAT with a dot.
    for (const char* t : {"KORDA_MAT__ITEM_ENTRADA", "KORDA_MAT__NOTA_ENTRADA"})
        sqlite3_exec(handle,
                     (std::string("DELETE FROM ") + t + " WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota).c_str(),
                     nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& sql : g_comandos) {
            // The loop opens its own transaction. A recorded BEGIN inside it would be refused, and
            // a recorded COMMIT would end it early, leaving the rows stored and their keys taken
            // for the next iteration. The prefix test also catches longer forms such as BEGIN
            // IMMEDIATE.
            if (sql == "BEGIN" || sql == "COMMIT" || sql.rfind("BEGIN", 0) == 0 ||
                sql.rfind("COMMIT", 0) == 0)
                continue;
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            sqlite3_finalize(s);
        }
        // Undoes the rows so that the next iteration can insert the same keys again.
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// The whole road of one document, as the clerk takes it: the file's text
// parsed and mapped under the category, the rows completed and the invoice
// saved. Its raw side parses and walks the same text with bare pugixml and
// writes the same rows through plain sqlite3 in one transaction.
struct Caminho {
    std::vector<std::string> gravacao; // the save's statements
    std::size_t mapeamento = 0;        // how many the parse and mapping ran
};
// Indexed by the tax mode, 0 for manual and 1 for automatic. RastreiaCaminho fills it and main
// prints the counts from it.
Caminho g_caminho[2];
// Refused statements per iteration of the raw side, by the same index.
int g_falhasCru[2] = {0, 0};

void PercorreCaminho()
{
    TDeParaMotor m;
    Mapeia(m);
    Completa(m);
    Grava(m);
}

void BM_CaminhoInteiro(benchmark::State& state)
{
    Base().Automatico(state.range(0) == 1);
    try {
        for (auto _ : state)
            PercorreCaminho();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Runs the road once under the trace: what the mapping read and the save
// wrote, the saved invoice then taken out so the rows can be written again.
bool RastreiaCaminho(int automatico, benchmark::State& state)
{
    Base().Automatico(automatico == 1);
    auto* handle = static_cast<sqlite3*>(Base().banco->Handle());
    Caminho& c = g_caminho[automatico];
    g_comandos.clear();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, Rastreia, nullptr);
    TDeParaMotor m;
    try {
        Mapeia(m);
        Completa(m);
        // Taken between the mapping and the save: the list is counted and then emptied, so what
        // follows in it belongs to the save alone.
        c.mapeamento = g_comandos.size();
        g_comandos.clear();
        Grava(m);
    } catch (const std::exception& e) {
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        state.SkipWithError(e.what());
        return false;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    c.gravacao.clear();
    // The texts are moved out, which leaves g_comandos with strings of no use until its next
    // clear.
    for (std::string& sql : g_comandos)
        if (sql.rfind("BEGIN", 0) != 0 && sql.rfind("COMMIT", 0) != 0)
            c.gravacao.push_back(std::move(sql));
    const std::string nota = std::to_string(std::llround(m.NotaGravada));
    for (const char* t : {"KORDA_MAT__ITEM_ENTRADA", "KORDA_MAT__NOTA_ENTRADA"})
        sqlite3_exec(handle,
                     (std::string("DELETE FROM ") + t + " WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota).c_str(),
                     nullptr, nullptr, nullptr);
    return true;
}

// Only the save's statements are replayed here. The mapping's lookups enter the statement count
// but not the time, since the raw side stands for a program that walks the document and writes the
// rows.
void BM_CaminhoCru(benchmark::State& state)
{
    const int automatico = int(state.range(0));
    if (!RastreiaCaminho(automatico, state))
        return;
    const Caminho& c = g_caminho[automatico];
    state.counters["statements"] = double(c.mapeamento + c.gravacao.size());
    auto* handle = static_cast<sqlite3*>(Base().banco->Handle());
    const std::string utf8 = Texto().toStdString();
    // Summed over all iterations and divided at the end as whole numbers: 30 refusals in 10
    // iterations give 3, while 5 in 10 give 0.
    int falhas = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PugiParseWalk(utf8));
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& sql : c.gravacao) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &s, nullptr);
            int rc = SQLITE_DONE;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                for (int col = 0; col < sqlite3_column_count(s); ++col)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, col));
            // A statement that ends in anything but SQLITE_DONE counts as one refusal. One that
            // failed to prepare is counted too, because stepping a null statement returns an error
            // code.
            falhas += rc != SQLITE_DONE;
            sqlite3_finalize(s);
        }
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A replayed row the database refused (a key the save's own rows still
    // hold) makes the raw side cheaper: it is counted and printed.
    g_falhasCru[automatico] = state.iterations() ? falhas / int(state.iterations()) : 0;
}

BENCHMARK(BM_PugixmlParseWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LadoFornecedor)->Unit(benchmark::kMillisecond);
// Each Arg adds its value to the benchmark's name, as in BM_Mapeamento/0. The calls in main look
// results up by those names, so the two have to change together.
BENCHMARK(BM_Mapeamento)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gravacao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GravacaoReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaminhoInteiro)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaminhoCru)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Lets the run go without a display. Qt reads the variable when the application object is
    // made, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("supplier side / pugixml parse and walk: %.2f (%.2f ms / %.2f ms)\n",
                reporter.ratio("BM_LadoFornecedor", "BM_PugixmlParseWalk"), reporter.ms("BM_LadoFornecedor"),
                reporter.ms("BM_PugixmlParseWalk"));
    for (int automatico = 0; automatico < 2; ++automatico) {
        const std::string nosso = "BM_Mapeamento/" + std::to_string(automatico);
        const std::string cru = "BM_SqliteReplay/" + std::to_string(automatico);
        // The statement counts were stored by BM_SqliteReplay while it ran, so they are 0 if that
        // benchmark was left out of the run.
        std::printf("mapping, %s taxes / replay: %.2f (%.1f ms / %.1f ms, %zu statements)\n",
                    automatico ? "automatic" : "manual", reporter.ratio(nosso, cru), reporter.ms(nosso),
                    reporter.ms(cru), g_comandosMapeamento[automatico]);
    }
    std::printf("save / its statements replayed: %.2f (%.1f ms / %.1f ms, %d items, %zu statements)\n",
                reporter.ratio("BM_Gravacao", "BM_GravacaoReplay"), reporter.ms("BM_Gravacao"),
                reporter.ms("BM_GravacaoReplay"), kItens, g_comandosGravacao);
    for (int automatico = 0; automatico < 2; ++automatico) {
        const std::string nosso = "BM_CaminhoInteiro/" + std::to_string(automatico);
        const std::string cru = "BM_CaminhoCru/" + std::to_string(automatico);
        const Caminho& c = g_caminho[automatico];
        std::printf("whole road (parse, map, save), %s taxes / pugixml and the rows through sqlite3: %.2f "
                    "(%.1f ms / %.1f ms, %zu statements: %zu mapping, %zu save; %d replayed refused)\n",
                    automatico ? "automatic" : "manual", reporter.ratio(nosso, cru), reporter.ms(nosso),
                    reporter.ms(cru), c.mapeamento + c.gravacao.size(), c.mapeamento, c.gravacao.size(),
                    g_falhasCru[automatico]);
    }
    // The ratios are the point of the run: out before the teardown.
    std::fflush(stdout);
    return 0;
}
