// The NF-e TX2 of one document of 990 items, half of them with an import
// declaration of two additions and an indirect-export record, built by the
// manager's writer, beside the same statements stepped through plain sqlite3
// (prepared once, every column read as text into the lines). Prints the
// medians, their ratio and the statements each build runs; and the same for
// the in-process manager's policy (each referenced key once through key
// list 33: two more deletes of that list, which the plain side leaves out).
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/edoc_tx2/bench_edoc_tx2.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2_SQL.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The most items the NF-e layout allows in one document. VALOR_TOTAL below is a literal for this
// count, 990 x 125 = 123750, and has to follow it.
constexpr int kItens = 990;

// nucleo holds a raw pointer to the database, so it is declared second and destroyed first.
struct TX2Fixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<EdocManagerCore> nucleo;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

// Seeds one note on the first call and returns the same objects afterwards. The benchmarks call it
// before their loops, so the inserts are not timed.
TX2Fixture& fixture()
{
    static TX2Fixture f = [] {
        TX2Fixture x;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, x.database->Handle(), nullptr);
        sqlite3* h = x.handle();
        // bench::exec takes the raw sqlite3 handle, so the tables are written with the double
        // underscore they have there and not in the dotted Oracle form.
        bench::exec(
            h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, REGIME_TRIBUTARIO) "
               "VALUES (71, 'BENCH', '12345678000199', 'MG', 3)");
        bench::exec(
            h, "INSERT INTO KORDA_NFE__PARAMETROS (CODIGO_EMPRESA, VERSAO_XML, IDENTIFICACAO_AMBIENTE_NFE) "
               "VALUES (71, '4.00', 1)");
        bench::exec(h, "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) "
                       "VALUES (7100, 'CLIENTE', '98765432000110', 'SP')");
        // A sale for indirect export (origin 'A'): the items' export records are its detail.
        bench::exec(h, "INSERT INTO KORDA_VEN__CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                       "SUB_OPERACAO, VENDA_EXPORTACAO_INDIRETA) VALUES (7101, 'EXPORTACAO', 'EXP', 1)");
        // Ties the seed together: company 71, recipient 7100 and category 7101 are the rows
        // inserted above, and the items below point back to note 71000.
        bench::exec(
            h, "INSERT INTO KORDA_NFE__NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, SERIE, "
               "NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, VALOR_TOTAL, FINALIDADE_EMISSAO, "
               "CHAVE_ACESSO, CATEGORIA, ORIGEM) VALUES (71000, 71, 'P', '1', 71000, 1, 7100, 123750, 1, "
               "'31251212345678000199550010000710001000000010', 7101, 'A')");
        // A single transaction holds the few thousand inserts that follow.
        bench::exec(h, "BEGIN");
        for (int i = 1; i <= kItens; ++i) {
            const std::string n = std::to_string(i);
            // Each table has its own id range: items from 710001, declarations from 720002,
            // additions from 730005 and export records from 740002. With 990 items none of them
            // runs into the next.
            const std::string id = std::to_string(710000 + i);
            bench::exec(
                h, ("INSERT INTO KORDA_NFE__ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                    "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
                    "TOTAL_ITEM, ORIGEM, CST_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, CST_PIS, "
                    "BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS) VALUES (" +
                    id + ", 71000, " + n + ", 'P" + n + "', 'CORTE BOVINO " + n +
                    "', 5101, 'KG', 10, 12.5, 125, 0, '000', 125, 12, 15, '01', 125, 1.65, 2.06)")
                       .c_str());
            // Odd items end here. The 495 even ones go on to get a declaration, two additions and
            // an export record.
            if (i % 2)
                continue;
            const std::string di = std::to_string(720000 + i);
            bench::exec(h, ("INSERT INTO KORDA_NFE__ITEM_NOTA_DI (ID_ITEM_NOTA_DI, ID_ITEM_NOTA, NUMERO_DI, "
                            "VIA_TRANSPORTE, TIPO_INTERMEDIO) VALUES (" +
                            di + ", " + id + ", 'DI" + n + "', 1, 1)")
                               .c_str());
            // The id leaves room for two additions per item: item 2 gets 730005 and 730006, item 4
            // gets 730009 and 730010. A third addition would still fit, but a fifth for item 2
            // would collide with the first of item 4.
            for (int a = 1; a <= 2; ++a)
                bench::exec(
                    h,
                    ("INSERT INTO KORDA_NFE__ITEM_NOTA_DI_ADICAO (ID_ITEM_NOTA_DI_ADICAO, ID_ITEM_NOTA_DI, "
                     "NUMERO_ADICAO, CODIGO_FABRICANTE) VALUES (" +
                     std::to_string(730000 + i * 2 + a) + ", " + di + ", " + std::to_string(a) + ", 'FAB')")
                        .c_str());
            // All 495 records name the same CHAVE_NFE, so a policy that takes each referenced key
            // once has a single key to deal with here.
            bench::exec(
                h, ("INSERT INTO KORDA_MAT__ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA, "
                    "REGISTRO_EXPORTACAO, CHAVE_NFE, QUANTIDADE) VALUES (" +
                    std::to_string(740000 + i) + ", " + id +
                    ", '123456789012', '31251212345678000199550010000000011000000010', 10)")
                       .c_str());
        }
        bench::exec(h, "COMMIT");
        x.nucleo = std::make_unique<EdocManagerCore>(x.database.get(), std::make_unique<TEdocClienteWeb>());
        return x;
    }();
    return f;
}

// Statements of the latest build, not a sum: each iteration overwrites the value.
int g_comandosModulo = 0;
int g_comandosRaw = 0;

// Builds a new generator and an empty TNFe in each iteration, so nothing held in them carries over
// to the next. The note is chosen by id alone, and reading the size of the resulting text keeps
// the work alive.
void BM_TX2_modulo(benchmark::State& state)
{
    TX2Fixture& f = fixture();
    for (auto _ : state) {
        TGeradorTX2NFe gerador(*f.nucleo, {QStringLiteral("Produção"), QString()});
        TNFe nfe;
        nfe.id_nota = 71000;
        gerador.gerarTX2NFe(nfe);
        g_comandosModulo = gerador.comandos();
        benchmark::DoNotOptimize(nfe.NFe.size());
    }
}

int g_comandosNativo = 0;

void BM_TX2_nativo(benchmark::State& state)
{
    TX2Fixture& f = fixture();
    for (auto _ : state) {
        TContextoTX2NFe contexto{QStringLiteral("Produção"), QString()};
        // The one setting in which this benchmark differs from BM_TX2_modulo; note, core and texts
        // are the same.
        contexto.referenciasUnicas = true;
        TGeradorTX2NFe gerador(*f.nucleo, contexto);
        TNFe nfe;
        nfe.id_nota = 71000;
        gerador.gerarTX2NFe(nfe);
        g_comandosNativo = gerador.comandos();
        benchmark::DoNotOptimize(nfe.NFe.size());
    }
}

// The raw side: the module's statements translated once, prepared once,
// parameters bound by name, every column but the key read as text.
class Bruto {
public:
    // Borrows the connection, which must stay open longer than this object because the destructor
    // still finalizes statements on it.
    explicit Bruto(sqlite3* h)
        : m_h(h)
    {
    }
    // The cache owns its prepared statements, and this is where they are released.
    ~Bruto()
    {
        for (auto& [sql, st] : m_cache)
            sqlite3_finalize(st);
    }
    // A copy would hold the same statement pointers and finalize them a second time.
    Bruto(const Bruto&) = delete;
    Bruto& operator=(const Bruto&) = delete;

    // Runs the statement; each row's fields as lines; returns the key column of each row.
    std::vector<sqlite3_int64> roda(const QString& oracle, const std::map<std::string, double>& num,
                                    const std::map<std::string, std::string>& txt,
                                    std::vector<std::string>& linhas)
    {
        sqlite3_stmt* st = prepara(oracle);
        // The statement is reused, and a reset alone keeps the old bindings. Clearing them makes a
        // parameter found in neither map NULL instead of a leftover from the previous call.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // SQLite numbers parameters from 1, and one without a name yields null here and is
        // skipped.
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const char* nome = sqlite3_bind_parameter_name(st, i);
            if (!nome)
                continue;
            // Drops the prefix character, so ":id_nota" is looked up as "id_nota". The lookup is
            // case-sensitive, with numbers tried before texts, which is why a caller may have to
            // list one id under two spellings.
            const std::string n = nome + 1;
            if (auto it = num.find(n); it != num.end())
                sqlite3_bind_double(st, i, it->second);
            else if (auto t = txt.find(n); t != txt.end())
                sqlite3_bind_text(st, i, t->second.c_str(), int(t->second.size()), SQLITE_TRANSIENT);
        }
        // Counts runs, not distinct queries: one that runs for 990 items adds 990.
        ++g_comandosRaw;
        std::vector<sqlite3_int64> chaves;
        const int colunas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < colunas - 1; ++c) {
                const unsigned char* v = sqlite3_column_text(st, c);
                // Null columns leave no line, while an empty text still gives "NAME=".
                if (v)
                    linhas.push_back(std::string(sqlite3_column_name(st, c)) + '=' +
                                     reinterpret_cast<const char*>(v));
            }
            chaves.push_back(sqlite3_column_int64(st, colunas - 1));
        }
        return chaves;
    }

private:
    // Returns the statement for an Oracle text, translating and preparing it the first time it is
    // seen. The original text is the key, so a hit costs neither step. If preparing fails, the
    // error and the translated SQL are printed and the program aborts, since a time without that
    // query would mean nothing.
    sqlite3_stmt* prepara(const QString& oracle)
    {
        auto it = m_cache.find(oracle);
        if (it != m_cache.end())
            return it->second;
        const QByteArray sql = db::dialect::translate(oracle).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(m_h), sql.constData());
            std::abort();
        }
        m_cache.emplace(oracle, st);
        return st;
    }
    sqlite3* m_h;
    std::map<QString, sqlite3_stmt*> m_cache;
};

// Replays by hand the sequence of queries for one note. Twenty run once per document; the rest
// hang on the items and their declarations. bruto is made outside the loop, so the first iteration
// pays for preparing and the later ones reuse its statements.
void BM_TX2_sqlite(benchmark::State& state)
{
    TX2Fixture& f = fixture();
    Bruto bruto(f.handle());
    using nfe_tx2_sql::TagsNFe;
    const auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    for (auto _ : state) {
        // Set back in each iteration so that main prints the statements of one build.
        g_comandosRaw = 0;
        std::vector<std::string> l{"INCLUIR"};
        // One map serves all the queries at document level, as roda binds just the names a query
        // contains. The id appears under three spellings for that lookup.
        const std::map<std::string, double> nota{
            {"id_nota", 71000},  {"id_nota_fiscal", 71000},  {"ID_NOTA_FISCAL", 71000},
            {"existeCST900", 0}, {"existeCSTMonofasica", 0}, {"NAO_ENVIA_TRANSP", 0},
            {"ambiente", 1},     {"NT_2020006_110", 0},      {"NT_2020006_120", 0},
            {"NT_2023004", 0}};
        const std::map<std::string, std::string> textos{{"AMBIENTE", "P"},
                                                        {"hashCSRT", ""},
                                                        {"ENVIOU_B25C", "0"},
                                                        {"CNPJ_INTERMED", ""},
                                                        {"ID_PERFIL", ""}};
        // The result of ExisteCST is read and discarded. The existeCST900 and existeCSTMonofasica
        // values stay at the 0 given above, whatever it returns.
        std::vector<std::string> lixo;
        bruto.roda(s(nfe_tx2_sql::ExisteCST), nota, textos, lixo);
        bruto.roda(TagsNFe(), nota, textos, l);
        // Nine separate queries for referenced documents, all run even when they find nothing, so
        // that their cost is counted.
        for (const char16_t* ref :
             {nfe_tx2_sql::TagsNFeRefComplementoEntrada, nfe_tx2_sql::NfRefExportacaoIndireta,
              nfe_tx2_sql::TagsNFeRefDevolucao, nfe_tx2_sql::TagsNFeRefEntradaDocumentos,
              nfe_tx2_sql::TagsNFeRefSaidaDocumentos, nfe_tx2_sql::TagsNFeRefECF,
              nfe_tx2_sql::TagsNFeRefCupom, nfe_tx2_sql::TagsNFeRefNotasProdutor,
              nfe_tx2_sql::TagsNFeRefDevolucaoExportIndireta})
            bruto.roda(s(ref), nota, textos, l);
        bruto.roda(s(nfe_tx2_sql::TagsNFeFatura), nota, textos, l);
        bruto.roda(s(nfe_tx2_sql::TagsNFeExportacao), nota, textos, l);
        bruto.roda(s(nfe_tx2_sql::ObsCont), nota, textos, l);
        bruto.roda(s(nfe_tx2_sql::TagsNFeAutorizaXML), nota, textos, l);
        // The item query runs to its end first, so the lines of all the items precede the details
        // gathered in this loop. The list therefore holds the text's volume, not its final order.
        for (sqlite3_int64 item : bruto.roda(nfe_tx2_sql::TagsNFeItem(), nota, textos, l)) {
            std::map<std::string, double> p{
                {"id_item_nota", double(item)}, {"NT_2023004", 0}, {"NT_2019001", 0}};
            // Two levels of detail: the item's declarations, then the additions of each. An item
            // without declarations runs the outer query and no inner one.
            for (sqlite3_int64 di : bruto.roda(s(nfe_tx2_sql::TagsNFeItemDI), p, textos, l))
                bruto.roda(s(nfe_tx2_sql::TagsNFeItemDIAdicoes), {{"id_item_nota_di", double(di)}}, textos,
                           l);
            bruto.roda(s(nfe_tx2_sql::TagsNFeItemCredPresumido), p, textos, l);
            bruto.roda(s(nfe_tx2_sql::TagsNFeItemExportacao), p, textos, l);
            const auto exportacoes = bruto.roda(s(nfe_tx2_sql::DetExportIndireta), p, textos, l);
            // Runs once even for an item with no export row, and otherwise once per row: 0 rows
            // give 1 run, 3 rows give 3.
            for (std::size_t e = 0; e < std::max<std::size_t>(exportacoes.size(), 1); ++e)
                bruto.roda(s(nfe_tx2_sql::BuscaDrawBack), p, textos, l);
            bruto.roda(s(nfe_tx2_sql::TagsNFeItemIndicadorOrigemCombustivel), p, textos, l);
            l.push_back("SALVARITEM");
        }
        bruto.roda(s(nfe_tx2_sql::TagsNFePagamentoCartao), nota, textos, l);
        bruto.roda(s(nfe_tx2_sql::ParteNFe), nota, textos, l);
        bruto.roda(s(nfe_tx2_sql::Parte_YB), nota, textos, l);
        // Bound to 7100, the recipient inserted in the fixture, as this query goes by entity and
        // not by note.
        bruto.roda(s(nfe_tx2_sql::EmailsNFe), {{"ID_ENTIDADE", 7100}}, textos, l);
        l.push_back("SALVAR");
        benchmark::DoNotOptimize(l.size());
    }
}

// Three iterations put "/iterations:3" into the names, which main repeats when it asks for the
// medians. The first iteration of BM_TX2_sqlite includes the preparing, so fewer iterations would
// raise its mean.
BENCHMARK(BM_TX2_modulo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TX2_sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TX2_nativo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set ahead of the QApplication so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // The two statement counts stand beside the times so that a change in the ratio can be told
    // apart from a change in the number of queries.
    std::printf(
        "gerarTX2NFe, %d items: median %.1f ms (%d statements), plain sqlite3 %.1f ms (%d statements), "
        "ratio %.2f (bound 3, and under 2000 ms)\n",
        kItens, reporter.ms("BM_TX2_modulo/iterations:3"), g_comandosModulo,
        reporter.ms("BM_TX2_sqlite/iterations:3"), g_comandosRaw,
        reporter.ratio("BM_TX2_modulo/iterations:3", "BM_TX2_sqlite/iterations:3"));
    // The second policy is compared with the same plain median as the first, since there is no raw
    // run of its own.
    std::printf("in-process policy, %d items: median %.1f ms (%d statements), ratio %.2f (bound 2)\n", kItens,
                reporter.ms("BM_TX2_nativo/iterations:3"), g_comandosNativo,
                reporter.ratio("BM_TX2_nativo/iterations:3", "BM_TX2_sqlite/iterations:3"));
    // Left until the medians and counts have been printed.
    LibExit();
    return 0;
}
