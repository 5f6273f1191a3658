// The traceability XML of a manifest of 30 orders x 1,000 boxes, each order's
// boxes cut under 5 production tables with 2 deboning weighings each. Ours:
// GeraRomaneioSafeTrace, GeraXMLSafeTrace and GravaXMLRemessa inside one
// transaction that is rolled back. sqlite3: the same statements as the
// dialect runs them, prepared once and stepped per order and table, the same
// elements written with pugixml and the same rows inserted, likewise rolled
// back. Prints the medians and their ratio. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/safetrace/bench_safetrace.
#include "bench/MedianRatio.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/WSIntegracaoSafeTrace.h"
#include "module/integration/WSIntegracaoSafeTrace_Sql.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills an in-memory database with one manifest, then times two ways of turning it into XML and
// storing the result. Both benchmarks go through fixture(), which builds the data on first use and
// hands out the same connection to each. The library side works through the Database object, while
// the other side steps statements on the raw handle beneath it. Since they share one connection,
// each must end its transaction before the other starts. main creates the application object
// before anything else and releases the database before it shuts the library down.
constexpr int kPedidos = 30;
constexpr int kCaixas = 1000;
constexpr int kTabelas = 5;

// Runs SQL whose rows are not needed: the seeding, ANALYZE and the raw side's BEGIN and ROLLBACK.
// An error prints the message with the statement and aborts, so a benchmark does not go on over
// half-filled tables.
void exec(sqlite3* h, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error ? error : "?", sql.c_str());
        std::abort();
    }
}

// Takes Oracle text, with schema dots, (+) joins and NEXTVAL, and prepares its translation, which
// has to resolve against fixture tables named like KORDA_VEN__PEDIDO. A statement that does not
// prepare ends the process. The caller owns the result and must finalize it.
sqlite3_stmt* prepara(sqlite3* h, const QString& oracle)
{
    const QByteArray sql = db::dialect::translate(oracle).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql.constData());
        std::abort();
    }
    return st;
}

// Owns the database. handle() only lends the connection inside it, so the pointer must not be used
// once database is reset.
struct Fixture {
    std::unique_ptr<db::Database> database;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        // An in-memory SQLite database belongs to its connection. A second connection to the same
        // name would see an empty one, which is why both sides use this handle.
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        // Has to come before the inserts, which rely on the tables being there.
        DBSync(nullptr, h, nullptr);
        // One transaction spans the whole seeding. Each order brings 3 rows of its own, 13 for
        // each of its 5 tables and 1,000 boxes, so 1,068, or 32,040 over 30 orders; committing
        // them one by one would slow the start.
        exec(h, "BEGIN");
        // The order query of the raw side asks for INTEGRA_SAFE_TRACE = 1 on the company's row
        // here, so without this row it would find no orders.
        exec(
            h,
            "INSERT INTO KORDA_VEN__PARAMETROS (CODIGO_EMPRESA, INTEGRA_SAFE_TRACE, DESTINATARIO_SAFE_TRACE) "
            "VALUES (1, 1, 'q@frigo')");
        exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, SIF) VALUES "
                "(1, 'Frigorifico', '12.345.678/0001-90', 'MS', 'Campo Grande', '1234')");
        exec(h, "INSERT INTO KORDA_FIN__CLIENTE (CODIGO_CLIENTE, CGC, ATIVO_SAFE_TRACE) VALUES "
                "(10, '11.222.333/0001-44', 1)");
        exec(h, "INSERT INTO KORDA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_BARRA) VALUES "
                "(900, 'Contra File Bovino', '7891234567895')");
        exec(h, "INSERT INTO KORDA_PCP__FAMILIA (ID_FAMILIA, DESCRICAO) VALUES (3, 'Traseiro')");
        exec(h, "INSERT INTO KORDA_PEC__QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (97, "
                "'Mediano')");
        exec(h, "INSERT INTO KORDA_PEC__LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA) VALUES (95, 46350, 3)");
        // The origin data forms a chain of keys: purchase order 96 points to property 85, that one
        // to entity 86 and, through its CEP, to city 87. Changing one key means changing the rows
        // that refer to it.
        exec(h, "INSERT INTO KORDA_PEC__ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL) "
                "VALUES (96, 85)");
        exec(h, "INSERT INTO KORDA_PEC__PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, CEP, "
                "ID_ENTIDADE) VALUES "
                "(85, 'Fazenda', '79000000', 86)");
        exec(h, "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (86, 'Pecuarista', "
                "'123.456.789-09')");
        exec(h, "INSERT INTO KORDA_FIN__CEP (CEP, CODIGO_CIDADE) VALUES ('79000000', 87)");
        exec(h, "INSERT INTO KORDA_FIN__CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (87, 'Campo Grande', 'MS')");
        int lote = 0, caixaId = 0;
        for (int p = 1; p <= kPedidos; ++p) {
            const std::string ped = std::to_string(p);
            // The last value, 900, ties each order to the one manifest that both benchmarks ask
            // for. The product key is also 900, but that is a separate column.
            exec(h, "INSERT INTO KORDA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                    "SEQUENCIAL_ROMANEIO) VALUES (" +
                        ped + ", 1, 10, 900)");
            exec(h, "INSERT INTO KORDA_VEN__ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                    "SEQUENCIAL_PRODUTO) VALUES (" +
                        ped + ", " + ped + ", 900)");
            exec(h, "INSERT INTO KORDA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, "
                    "SEQUENCIAL_PEDIDO) VALUES "
                    "(" +
                        ped + ", " + std::to_string(4000 + p) + ", " + ped + ")");
            for (int t = 0; t < kTabelas; ++t) {
                // The key is made of order and table: order 3 gets 30 to 34 and order 30 gets 300
                // to 304. It stays unique while kTabelas is at most 10; with 11, order 1 and order
                // 2 would both produce 20.
                const std::string tab = std::to_string(p * 10 + t);
                exec(h,
                     "INSERT INTO KORDA_PCP__TABELA_PCP (ID_TABELA_PCP, ID_FAMILIA) VALUES (" + tab + ", 3)");
                exec(h, "INSERT INTO KORDA_PCP__ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (" +
                            tab + ", " + tab + ")");
                for (int w = 0; w < 2; ++w) {
                    // The same id serves the quarter, the slaughter record, the carcass weighing,
                    // the entry lot and the deboning weighing, so these rows match one to one.
                    // Starting at 100001 keeps the lots apart from those inserted below under
                    // table keys, which end at 304.
                    const std::string id = std::to_string(++lote + 100000);
                    exec(h, "INSERT INTO KORDA_PCP__QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA, LADO) "
                            "VALUES (" +
                                id + ", " + id + ", 'TR', 1)");
                    exec(h, "INSERT INTO KORDA_PEC__REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                            "ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, SEQUENCIA_ABATE, SEXO, NUMERO_DENTES, "
                            "ID_QUALIDADE_CARCACA) VALUES (" +
                                id + ", 95, 96, 1, " + id + ", 'M', 4, 97)");
                    exec(h, "INSERT INTO KORDA_PEC__CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_REGISTRO_ABATE, "
                            "PESO1, "
                            "PESO2) VALUES (" +
                                id + ", " + id + ", 140.5, 139.25)");
                    exec(h, "INSERT INTO KORDA_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_QUARTEIO, CODIGO_SIF) "
                            "VALUES (" +
                                id + ", " + id + ", '1234')");
                    exec(h, "INSERT INTO KORDA_PEC__PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
                            "ID_LOTE_ENTRADA, DATA_MOVIMENTO) VALUES (" +
                                id + ", " + tab + ", " + id + ", 46351.3)");
                }
                // This second kind of entry lot is keyed by the table itself and has ID_TABELA_PCP
                // instead of a quarter. The boxes below refer to these lots.
                exec(h, "INSERT INTO KORDA_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, CODIGO_SIF, "
                        "DATA_ABATE) "
                        "VALUES (" +
                            tab + ", " + tab + ", '1234', 46350)");
            }
            // The boxes are dealt to the five lots in turn, which gives 200 per table in each
            // order. caixaId runs on across orders, so numbers do not repeat: the first box of
            // order 2 is CX1001 in lot 20.
            for (int c = 0; c < kCaixas; ++c) {
                const std::string caixa = std::to_string(++caixaId);
                exec(h,
                     "INSERT INTO KORDA_VEN__ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                     "ID_LOTE_ENTRADA, PESO, NUMERO_CAIXA, DATA_PRODUCAO) VALUES (" +
                         caixa + ", " + ped + ", " + std::to_string(p * 10 + c % kTabelas) + ", 25.5, 'CX" +
                         caixa + "', 46352.4)");
            }
        }
        exec(h, "COMMIT");
        // Gathers statistics from the filled tables, so that SQLite plans the queries of both
        // sides by real row counts instead of default guesses. It has to follow the inserts to be
        // of use.
        exec(h, "ANALYZE");
        return x;
    }();
    return f;
}

void BM_SafeTrace_Ours(benchmark::State& state)
{
    // Asking for the fixture ahead of the loop keeps the seeding out of the measured time.
    db::Database& banco = *fixture().database;
    std::size_t tamanho = 0;
    for (auto _ : state) {
        banco.StartTransaction();
        const romaneio arvore = GeraRomaneioSafeTrace(0, 900);
        GravaXMLRemessa(arvore, 900);
        tamanho += std::size_t(arvore.pedidos.size());
        // Takes back the rows that GravaXMLRemessa stored, so the tables do not grow from one
        // iteration to the next.
        banco.Rollback();
    }
    benchmark::DoNotOptimize(tamanho);
}

// One row's columns as texts, for the raw side.
void colunas(sqlite3_stmt* st, pugi::xml_node no, const char* const* nomes, int n)
{
    // Names are matched to columns by position alone, so nomes needs at least n entries in the
    // order of the SELECT list.
    for (int i = 0; i < n; ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        pugi::xml_node e = no.append_child(nomes[i]);
        // A null column and an empty text both leave an empty element, so a row yields n elements
        // whatever its values are. The text pointer lasts only until the statement moves on, but
        // pugixml copies it into the document.
        if (t && *t)
            e.text().set(reinterpret_cast<const char*>(t));
    }
}

// Collects printed XML in a string. pugixml may deliver the text in several chunks, so write()
// appends and a fresh object is needed for each document.
struct Escritor : pugi::xml_writer {
    std::string saida;
    void write(const void* d, size_t n) override { saida.append(static_cast<const char*>(d), n); }
};

// For each order it reads the boxes, gathers their tables, and runs two entry queries per table.
// The order's own XML is inserted at once, and the complete envelope once at the end. Statements
// are prepared outside the loop, so their translation and preparation are not timed.
void BM_SafeTrace_Sqlite(benchmark::State& state)
{
    using namespace safetracedados;
    sqlite3* h = fixture().handle();
    // The text stops at AND so that the shared ClienteInscrito condition can follow directly. The
    // (+) on the company makes it an outer join, which keeps an order whose company row is absent.
    sqlite3_stmt* pedidos = prepara(
        h, QStringLiteral(
               "SELECT P.SEQUENCIAL_PEDIDO, X.DESTINATARIO_SAFE_TRACE, E.SIF FROM KORDA_VEN.PEDIDO P,"
               " KORDA_VEN.PARAMETROS X, KORDA_FIS.EMPRESA E WHERE X.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
               " AND E.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA AND X.INTEGRA_SAFE_TRACE = 1"
               " AND P.SEQUENCIAL_ROMANEIO = :romaneio AND ") +
               QString::fromUtf8(ClienteInscrito) + QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO"));
    sqlite3_stmt* caixas = prepara(h, QString::fromUtf8(SqlCaixas) + QString::fromUtf8(ClienteInscrito) +
                                          QStringLiteral(" ORDER BY L.ID_ITEM_PEDIDO_LOTE"));
    // SqlEntradas is a template whose numbered places arg() fills in. This statement selects by
    // the table itself and takes the entity from the property; the next one takes the purchase
    // order's owner and selects through TabelasRecorte. Both are run with the same table key.
    sqlite3_stmt* local = prepara(h, QString::fromUtf8(SqlEntradas)
                                         .arg(QString(), QStringLiteral("PR.ID_ENTIDADE"),
                                              QStringLiteral("T.ID_TABELA_PCP = :tabela")));
    sqlite3_stmt* recorte = prepara(h, QString::fromUtf8(SqlEntradas)
                                           .arg(QString(), QStringLiteral("OC.ID_ENTIDADE_PROPRIETARIO"),
                                                QString::fromUtf8(TabelasRecorte)));
    sqlite3_stmt* insereRomaneio = prepara(
        h, QStringLiteral("INSERT INTO KORDA_VEN.SAFETRACE (ID_SAFETRACE, SEQUENCIAL_ROMANEIO, XML_REMESSA, "
                          "SITUACAO) VALUES (KORDA_VEN.SQ_SAFETRACE.NEXTVAL, 900, :xml, 'E')"));
    sqlite3_stmt* inserePedido = prepara(
        h, QStringLiteral(
               "INSERT INTO KORDA_VEN.SAFETRACE_PEDIDO (ID_SAFETRACE_PEDIDO, SEQUENCIAL_PEDIDO, "
               "XML_REMESSA, SITUACAO) VALUES (KORDA_VEN.SQ_SAFETRACE_PEDIDO.NEXTVAL, :p, :xml, 'E')"));
    // These 17 names follow the column order of SqlCaixas. Index 9, tabela, is also the column the
    // loop below reads as the table key, so a change in the column order affects both places.
    static const char* const nomesCaixa[] = {"pesoLiquidoProduto",
                                             "idCaixa",
                                             "dataDesossa",
                                             "palete",
                                             "nomeProduto",
                                             "codigoBarra",
                                             "codigoProduto",
                                             "sifFrigorifico",
                                             "inter",
                                             "tabela",
                                             "origem",
                                             "a",
                                             "b",
                                             "c",
                                             "d",
                                             "numeroNota",
                                             "cnpjDestino"};
    // The 31 names serve both entry statements, which come from one template and therefore share a
    // column list. The count passed to colunas has to change along with this array.
    static const char* const nomesEntrada[] = {"numeroPedido",
                                               "dataAbate",
                                               "loteAbate",
                                               "sequencialAbateLote",
                                               "sexo",
                                               "idBanda",
                                               "qtdeDentes",
                                               "acabamento",
                                               "pesoCarcacaQuente",
                                               "dataDesossa",
                                               "loteDesossa",
                                               "nomeQuarto",
                                               "sifFrigorifico",
                                               "razaosocialFrigorifico",
                                               "cnpjFrigorifico",
                                               "ufFrigorifico",
                                               "municipioFrigorifico",
                                               "nomePropriedade",
                                               "razaoSocialPropriedade",
                                               "cnpjPropriedade",
                                               "ufPropriedade",
                                               "nirfPropriedade",
                                               "municipioPropriedade",
                                               "latitudePropriedade",
                                               "longitudePropriedade",
                                               "CAR",
                                               "codPropriedade",
                                               "nfPropriedade",
                                               "GTA",
                                               "sifDesossa",
                                               "tipoProteina"};
    std::size_t tamanho = 0;
    for (auto _ : state) {
        exec(h, "BEGIN");
        pugi::xml_document doc;
        pugi::xml_node lista = doc.append_child("Envelope")
                                   .append_child("Body")
                                   .append_child("romaneio")
                                   .append_child("pedidos");
        sqlite3_bind_int(pedidos, sqlite3_bind_parameter_index(pedidos, ":romaneio"), 900);
        while (sqlite3_step(pedidos) == SQLITE_ROW) {
            const int ped = sqlite3_column_int(pedidos, 0);
            pugi::xml_node p = lista.append_child("pedido");
            p.append_child("numeroPedido").text().set(ped);
            // Appended before caixas to come first in the output, although it is filled later: the
            // tables it depends on are known only after the boxes have been read.
            pugi::xml_node entradas = p.append_child("entradas");
            pugi::xml_node cx = p.append_child("caixas");
            sqlite3_bind_int(caixas, sqlite3_bind_parameter_index(caixas, ":empresa"), 1);
            sqlite3_bind_int(caixas, sqlite3_bind_parameter_index(caixas, ":pedido"), ped);
            // Holds each table once, in order of first appearance. The 1,000 boxes of order 1 go
            // to lots 10 to 14 in turn, so a linear search over a handful of keys is enough.
            std::vector<int> tabelas;
            while (sqlite3_step(caixas) == SQLITE_ROW) {
                colunas(caixas, cx.append_child("caixa"), nomesCaixa, 17);
                const int t = sqlite3_column_int(caixas, 9);
                if (std::find(tabelas.begin(), tabelas.end(), t) == tabelas.end())
                    tabelas.push_back(t);
            }
            // SQLite refuses to bind a statement that has been stepped and not reset, so this must
            // happen before the next order binds its number. A reset keeps the old bindings, which
            // the next round overwrites.
            sqlite3_reset(caixas);
            for (const int t : tabelas)
                for (sqlite3_stmt* st : {local, recorte}) {
                    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":tabela"), t);
                    while (sqlite3_step(st) == SQLITE_ROW)
                        colunas(st, entradas.append_child("entrada"), nomesEntrada, 31);
                    // Both entry statements run again for the next table, and their :tabela can be
                    // bound only after a reset.
                    sqlite3_reset(st);
                }
            Escritor w;
            // Printing from the order's node writes that subtree alone, without the envelope
            // around it. The raw format adds no indentation or line breaks.
            p.print(w, "", pugi::format_raw);
            sqlite3_bind_int(inserePedido, 1, ped);
            // SQLITE_STATIC makes SQLite use the string in place instead of copying it, so w must
            // outlive the step below. The next order binds a new string before the statement is
            // stepped again.
            sqlite3_bind_text(inserePedido, 2, w.saida.data(), int(w.saida.size()), SQLITE_STATIC);
            sqlite3_step(inserePedido);
            sqlite3_reset(inserePedido);
        }
        // Ends the read over the orders, so the next iteration can bind :romaneio again and no
        // query is left open at the rollback.
        sqlite3_reset(pedidos);
        Escritor w;
        // Saves the document with all its orders, so each order's XML is written twice in an
        // iteration: once by itself and once here.
        doc.save(w, "", pugi::format_raw);
        sqlite3_bind_text(insereRomaneio, 1, w.saida.data(), int(w.saida.size()), SQLITE_STATIC);
        sqlite3_step(insereRomaneio);
        sqlite3_reset(insereRomaneio);
        tamanho += w.saida.size();
        exec(h, "ROLLBACK");
    }
    // The connection cannot be closed properly while statements on it are still alive, so they
    // must be gone before main releases the database.
    for (sqlite3_stmt* st : {pedidos, caixas, local, recorte, insereRomaneio, inserePedido})
        sqlite3_finalize(st);
    benchmark::DoNotOptimize(tamanho);
}

BENCHMARK(BM_SafeTrace_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeTrace_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("SafeTrace (30 orders x 1,000 boxes) median: ours %.2f ms, sqlite3 %.2f ms, ratio %.2f\n",
                reporter.ms("BM_SafeTrace_Ours"), reporter.ms("BM_SafeTrace_Sqlite"),
                reporter.ratio("BM_SafeTrace_Ours", "BM_SafeTrace_Sqlite"));
    // The fixture is a static object and would otherwise keep the database until after main
    // returns. Resetting it here closes the database before LibExit, while the application object
    // still exists. If the filter skipped both benchmarks, this call first builds the fixture.
    fixture().database.reset();
    LibExit();
    return 0;
}
