// The in-process manager's texts of a batch: 50 complete NF-e of 100 items
// each, built and stored, then converted and checked against the authority's
// schema as the send does before signing; and one CT-e carrying 2,000 NF-e
// keys, built and stored, converted and checked against its schema as the
// component does before signing. Against them the same statements replayed
// through plain sqlite3 (the NF-e's conversion and schema check counted on
// the module's side only; the CT-e's XML parsed by bare pugixml and
// validated by bare libxml2 against the same schema). Prints the medians,
// their ratios (bound 2) and the statements each build runs.
// Run: cmake -DKORDA_BENCH=ON -DKORDA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release,
// then build/bench/edoc_tx2_nativo/bench_edoc_tx2_nativo.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/NfeSchema.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size of the job: 50 notes of 100 items give 5,000 item rows. The totals stored on each note
// below are literals worked out for 100 items, so a change of kItens calls for new totals too.
constexpr int kNotas = 50;
constexpr int kItens = 100;
constexpr int kDocumentosCTe = 2000;
// Serves as the first note's row id, as its document number and as the number inside its access
// key. The 50 notes take 81000 to 81049.
constexpr int kPrimeiraNota = 81000;
constexpr int kCTe = 8200;

// Puts together a key of 44 digits: a fixed head of 20, the model (2), "001", the number in nine
// digits and a fixed tail of 10. The rows and the structures handed to the builders both take
// their keys from here, so the two agree.
std::string chave(const char* modelo, int numero)
{
    // Adding 1000000000 and dropping the leading 1 pads the number with zeros: 81000 becomes
    // 1000081000, then "000081000". This holds for numbers from 0 to 999999999.
    return std::string("31261212345678000199") + modelo + "001" +
           std::to_string(1000000000 + numero).substr(1) + "1000000010";
}

// The data and the window that the four benchmarks share. The constructor loads an in-memory
// database and opens the window on it; notas, textos and cte are the jobs to time or trace, each
// returning the number of text lines it produced.
struct LotesBench {
    LotesBench()
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        // The library is global, so it is started only if nothing has started it yet.
        if (!DataModule_Library)
            IniciaBiblioteca();
        // The library is given this database's own sqlite handle, which is why the database has to
        // be created first.
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        sqlite3* h = handle();
        bench::exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, "
                       "REGIME_TRIBUTARIO, CODIGO_MUNICIPIO, CIDADE, ENDERECO, NUMERO, BAIRRO, CEP, "
                       "INSCRICAO_ESTADUAL) VALUES (1, 'MATRIZ', '12.345.678/0001-99', 'MG', 3, 3170206, "
                       "'UBERLANDIA', 'RUA A', '10', 'CENTRO', '38400100', '0623079040081')");
        bench::exec(h, "INSERT INTO KORDA_NFE__PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, VERSAO_XML, "
                       "IDENTIFICACAO_AMBIENTE_NFE, VERSAO_CTE_MODAL, VERSAO_PROCEDIMENTO) VALUES (1, 'm', "
                       "'4.00', 1, '4.00', 'KORDA 1.0')");
        bench::exec(h, "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF, ENDERECO, NUMERO, "
                       "BAIRRO, CEP, CIDADE, CODIGO_MUNICIPIO, RG_INSCRICAO, IDENTIFICACAO_IE_DESTINATARIO) "
                       "VALUES (50, 'CLIENTE', '98765432000110', 'SP', 'AVENIDA PAULISTA', '1000', "
                       "'BELA VISTA', '01310100', 'SAO PAULO', 3550308, '110042490114', 1)");
        // One transaction takes the notes, their items, the CT-e and its documents, so that these
        // thousands of inserts don't each commit on their own.
        bench::exec(h, "BEGIN");
        for (int n = 0; n < kNotas; ++n) {
            const int id = kPrimeiraNota + n;
            // The totals are the sums of the 100 equal items below: 100 x 125 = 12500 of products,
            // 100 x 15 = 1500 of ICMS, 100 x 2.06 = 206 of PIS and 100 x 9.5 = 950 of COFINS.
            bench::exec(
                h, ("INSERT INTO KORDA_NFE__NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, "
                    "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, VALOR_TOTAL, "
                    "FINALIDADE_EMISSAO, NATUREZA_OPERACAO, FORMA_PGTO_SEFAZ, CHAVE_ACESSO, DATA_EMISSAO, "
                    "TOTAL_PRODUTOS, BASE_CALCULO_ICMS, VALOR_ICMS, VALOR_PIS, VALOR_COFINS, "
                    "MODALIDADE_FRETE) VALUES (" +
                    std::to_string(id) + ", 1, 'P', '1', " + std::to_string(id) +
                    ", 1, 50, 12500, 1, 'VENDA', '01', '" + chave("55", id) +
                    "', 46366.5, 12500, 12500, 1500, 206, 950, 9)")
                       .c_str());
            for (int i = 1; i <= kItens; ++i) {
                // The note's id times 1000 plus the item's number, so item 7 of note 81002 is
                // 81002007. The ids stay distinct while a note has fewer than 1000 items.
                const std::string item = std::to_string(id * 1000 + i);
                const std::string num = std::to_string(i);
                // Each item is 10 x 12.5 = 125, and its taxes follow from that base: 12% is 15,
                // 1.65% is 2.0625, kept as 2.06, and 7.6% is 9.5.
                bench::exec(
                    h,
                    ("INSERT INTO KORDA_NFE__ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                     "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
                     "TOTAL_ITEM, ORIGEM, CST_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, "
                     "CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, NCM, MODALIDADE_ICMS, CST_COFINS, "
                     "BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS) VALUES (" +
                     item + ", " + std::to_string(id) + ", " + num + ", 'P" + num + "', 'CORTE BOVINO " +
                     num +
                     "', 5101, 'KG', 10, 12.5, 125, 0, '000', 125, 12, 15, '01', 125, 1.65, 2.06, "
                     "'02013000', 3, '01', 125, 7.6, 9.5)")
                        .c_str());
            }
        }
        // A whole CT-e 4.00 of the road modal, so that the schema reads it all.
        bench::exec(
            h,
            ("INSERT INTO KORDA_FIS__CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, "
             "MODELO_DOCUMENTO_FISCAL, "
             "SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, CCT, VERSAO_MODAL, TIPO_AMBIENTE, TIPO_CTE, "
             "TIPO_SERVICO, "
             "FORMA_EMISSAO, DATA_EMISSAO, FUSO_HORARIO, TIPO_IMPRESSAO, PROCESSO_EMISSAO_CTE, "
             "PROCESSO_EMISSAO_CTE_VERSAO, CFOP, CFOP_DESCRICAO, MODAL, EMITENTE_UF_CODIGO_IBGE, "
             "EMITENTE_CNPJ, "
             "EMITENTE_INSCRICAO_ESTADUAL, EMITENTE_RAZAO_SOCIAL, EMITENTE_LOGRADOURO, EMITENTE_NUMERO, "
             "EMITENTE_BAIRRO, EMITENTE_CIDADE_CODIGO_IBGE, EMITENTE_CIDADE, EMITENTE_CEP, EMITENTE_UF, "
             "REGIME_TRIBUTARIO, CIDADE_INI_CMUN, CIDADE_INI_XMUN, CIDADE_INI_UF, CIDADE_FIM_CMUN, "
             "CIDADE_FIM_XMUN, CIDADE_FIM_UF, RETIRA, TOMADOR_PAPEL, REM_NAOCONTRIBUINTE_ICMS, "
             "REMETENTE_CNPJ, "
             "REMETENTE_INSCRICAO_ESTADUAL, REMETENTE_RAZAO_SOCIAL, REMETENTE_LOGRADOURO, REMETENTE_NUMERO, "
             "REMETENTE_BAIRRO, REMETENTE_CIDADE_CODIGO_IBGE, REMETENTE_CIDADE, REMETENTE_CEP, REMETENTE_UF, "
             "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_PRESTACAO_SERV_RECEBER, VALOR_TOTAL_CARGA, "
             "PRODUTO_PREDOMINANTE, ICMS_CST, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR, MRODO_RNTRC) "
             "VALUES (" +
             std::to_string(kCTe) + ", 1, 'D', 1, '57', 1, " + std::to_string(kCTe) + ", '" +
             chave("57", kCTe) +
             "', '00000001', '4.00', 1, 0, 0, 1, 46375.5, '-03:00', 1, 0, 'KORDA 1.0', 5353, 'PRESTACAO DE "
             "SERVICO DE TRANSPORTE', '01', 31, '12345678000199', '0012345670091', 'MATRIZ', 'RUA A', '10', "
             "'CENTRO', 3170206, 'UBERLANDIA', '38400100', 'MG', 3, 3170206, 'UBERLANDIA', 'MG', 3106200, "
             "'BELO HORIZONTE', 'MG', 1, 0, 0, '98765432000110', '0023456780012', 'CLIENTE', 'RUA B', '20', "
             "'CENTRO', 3170206, 'UBERLANDIA', '38400200', 'MG', 1500.5, 1500.5, 30000, 'CARNE BOVINA', "
             "'00', "
             "1500.5, 12, 180.06, '12345678')")
                .c_str());
        bench::exec(h, ("INSERT INTO KORDA_FIS__CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, "
                        "TIPO_MEDIDA, QUANTIDADE) VALUES (1, " +
                        std::to_string(kCTe) + ", '01', 'PESO BRUTO', 20000)")
                           .c_str());
        // The keys carry the numbers 1 to 2000, so no two documents of the CT-e share a key, and
        // none meets the stored notes, which start at 81000.
        for (int d = 1; d <= kDocumentosCTe; ++d)
            bench::exec(h, ("INSERT INTO KORDA_FIS__CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, SERIE, NUMERO, "
                            "MODELO_DOCUMENTO, NFE_CHAVE_ACESSO) VALUES (" +
                            std::to_string(d) + ", " + std::to_string(kCTe) + ", '1', " + std::to_string(d) +
                            ", 55, '" + chave("55", d) + "')")
                               .c_str());
        bench::exec(h, "COMMIT");
        // The window keeps working on this database through a plain pointer, so the database must
        // outlive it.
        tela = std::make_unique<TF_eDoc_Nativo>(banco.get());
        tela->lblAmbiente->setText(QStringLiteral("Produção"));
    }
    // Takes the window down before the database. When main has already reset it, this does
    // nothing.
    ~LotesBench() { tela.reset(); }
    // The raw side runs on the connection that the module uses, so tracing it records the module's
    // statements and the replay finds the same rows.
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }

    // The batch of NF-e as the send builds it, converted and checked against
    // the schema before it would be signed; the lines written.
    int notas()
    {
        // Collects the lines of the 50 notes, one after the other, for a single conversion.
        QStringList lote;
        const int linhas = montar(&lote);
        // The batch is joined into one text and converted in one call, so the schema check gets
        // the 50 notes together rather than one by one.
        edoc::checkNfeSchemaBeforeSigning(
            tela->spdNFe().convertBatchToXml(lote.join(QStringLiteral("\r\n"))));
        return linhas;
    }
    // The texts alone: the statements they run.
    int textos() { return montar(nullptr); }
    // The texts built, kept in `lote` when given; the lines written.
    int montar(QStringList* lote)
    {
        // Shared by notas, which keeps the lines for the conversion, and textos, which passes null
        // and wants nothing but the statements run on the way.
        int linhas = 0;
        for (int n = 0; n < kNotas; ++n) {
            // A new structure for each note, so its line count is that note's own and nothing is
            // carried over from the note before.
            TNFe nfe;
            nfe.id_nota = kPrimeiraNota + n;
            nfe.chave_acesso = QString::fromStdString(chave("55", kPrimeiraNota + n));
            tela->montarTX2NFe(nfe);
            linhas += int(nfe.NFe.size());
            if (lote)
                *lote << nfe.NFe;
        }
        return linhas;
    }
    int cte()
    {
        // Starts with no more than the id and the key; montarTX2CTe fills in the lines, which
        // gravarTX2CTe and the conversion then take. The order of the three calls matters for that
        // reason.
        TCTe c;
        c.id_cte = kCTe;
        c.chave_acesso = QString::fromStdString(chave("57", kCTe));
        tela->montarTX2CTe(c);
        tela->gravarTX2CTe(c);
        // What the component does of the text before it signs it.
        cteXml = tela->spdCTe().generateCteXml(QStringLiteral("Formato=tx2\r\n") +
                                               c.CTe.join(QStringLiteral("\r\n")));
        // A document that the schema refuses ends the program with the message, so no median is
        // printed for a CT-e that failed its check.
        if (const QString erro = edoc::cteSchemaError(cteXml.toUtf8(), false); !erro.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            std::abort();
        }
        return int(c.CTe.size());
    }

    // Kept as a member so that BM_CTe2000_sqlite can give the raw engines the same XML.
    QString cteXml; // the last CT-e converted

    // Declared before the window because members are destroyed in reverse order: the window goes
    // first.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_eDoc_Nativo> tela;
};

// Builds the shared data on the first call. The benchmarks call it ahead of their timed loops, so
// the loading is not measured. It makes a window, so the QApplication must already exist.
LotesBench& Bench()
{
    static LotesBench b;
    return b;
}

// The figures main prints beside the times. The module's benchmark sets the lines and the raw one
// sets the statements, so a pair fills one structure between them.
struct Contagem {
    int linhas = 0;
    std::size_t comandos = 0;
};
Contagem g_notas, g_cte;

// Times one of the LotesBench jobs, given as a pointer to member. Each round overwrites the line
// count, as the rounds build the same texts.
void modulo(benchmark::State& state, int (LotesBench::*monta)(), Contagem& c)
{
    LotesBench& b = Bench();
    for (auto _ : state)
        c.linhas = (b.*monta)();
}

void bruto(benchmark::State& state, int (LotesBench::*monta)(), Contagem& c)
{
    LotesBench& b = Bench();
    // The job runs once here, outside the timing, to record its statements. The loop then replays
    // that list without running the module's code again.
    const std::vector<std::string> comandos = bench::traceStatements(b.handle(), [&] { (b.*monta)(); });
    c.comandos = comandos.size();
    std::size_t lidos = 0;
    for (auto _ : state)
        lidos += bench::replayCounting(b.handle(), comandos);
    // The count is handed over so that the optimiser can't drop the reading it sums up.
    benchmark::DoNotOptimize(lidos);
}

// The raw engines on the CT-e's XML: bare pugixml builds its tree, bare
// libxml2 validates it against the same schema, read once.
struct EsquemaBruto {
    EsquemaBruto()
    {
        // The parser context is needed only to read the schema and is freed at once; the schema
        // lives on, owned by this object.
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(KORDA_CTE_SCHEMA);
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!schema)
            std::abort();
    }
    ~EsquemaBruto() { xmlSchemaFree(schema); }
    int validar(const QByteArray& xml) const
    {
        // Parses the text on each call, so the reading of the XML by libxml2 is part of the time.
        // XML_PARSE_NONET keeps the parser off the network.
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        // The schema is shared between calls, but each document gets its own validation context,
        // so the state of one run doesn't reach the next.
        xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(ctx, nullptr, nullptr, nullptr);
        const int r = xmlSchemaValidateDoc(ctx, doc);
        xmlSchemaFreeValidCtxt(ctx);
        xmlFreeDoc(doc);
        return r;
    }
    xmlSchemaPtr schema = nullptr;
};

// Read before our validator runs: it serves libxml2 its own copies only.
const EsquemaBruto* g_esquema = nullptr;

// The text is parsed twice, once by pugixml and once by libxml2 before it validates, and both are
// timed. The validation result is not acted on, since the unsigned document is expected to be
// reported.
void xmlBruto(const QByteArray& xml, const EsquemaBruto& esquema)
{
    pugi::xml_document d;
    benchmark::DoNotOptimize(d.load_buffer(xml.constData(), std::size_t(xml.size())));
    benchmark::DoNotOptimize(esquema.validar(xml));
}

void BM_NFe50x100_modulo(benchmark::State& s)
{
    modulo(s, &LotesBench::notas, g_notas);
}
void BM_NFe50x100_sqlite(benchmark::State& s)
{
    // Traces textos rather than notas, as the statements come from building the texts.
    bruto(s, &LotesBench::textos, g_notas);
}
void BM_CTe2000_modulo(benchmark::State& s)
{
    modulo(s, &LotesBench::cte, g_cte);
}
void BM_CTe2000_sqlite(benchmark::State& s)
{
    LotesBench& b = Bench();
    // This untimed run does two things: it records the statements and it fills b.cteXml, which is
    // read just below. It has to come first, or the XML would be empty when this benchmark is run
    // alone.
    const std::vector<std::string> comandos = bench::traceStatements(b.handle(), [&] { b.cte(); });
    g_cte.comandos = comandos.size();
    // The XML as our side writes it, with the signature the schema asks for
    // left out: libxml2 reports it at the end, having read the whole document.
    const QByteArray xml = b.cteXml.toUtf8();
    std::size_t lidos = 0;
    // Each round sets the database work and the XML work side by side, to match what cte does in
    // one call.
    for (auto _ : s) {
        lidos += bench::replayCounting(b.handle(), comandos);
        xmlBruto(xml, *g_esquema);
    }
    benchmark::DoNotOptimize(lidos);
}

// A fixed count of 3 adds "/iterations:3" to the benchmark's name, and main looks the medians up
// by that full name. Change the two together.
BENCHMARK(BM_NFe50x100_modulo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NFe50x100_sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CTe2000_modulo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CTe2000_sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the QApplication is being built, so this has to be set
    // before. The offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives until main returns, so g_esquema stays valid while the benchmarks run. Reading the
    // schema here also keeps it out of the timings.
    const EsquemaBruto esquema;
    g_esquema = &esquema;
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("%d NF-e of %d items (%d lines): median %.1f ms, plain sqlite3 %.1f ms (%zu statements), "
                "ratio %.2f (bound 2)\n",
                kNotas, kItens, g_notas.linhas, reporter.ms("BM_NFe50x100_modulo/iterations:3"),
                reporter.ms("BM_NFe50x100_sqlite/iterations:3"), g_notas.comandos,
                reporter.ratio("BM_NFe50x100_modulo/iterations:3", "BM_NFe50x100_sqlite/iterations:3"));
    std::printf(
        "CT-e with %d documents (%d lines) built, converted and checked against its schema: median %.1f "
        "ms, plain sqlite3 + pugixml + libxml2 %.1f ms (%zu statements), ratio %.2f (bound 2)\n",
        kDocumentosCTe, g_cte.linhas, reporter.ms("BM_CTe2000_modulo/iterations:3"),
        reporter.ms("BM_CTe2000_sqlite/iterations:3"), g_cte.comandos,
        reporter.ratio("BM_CTe2000_modulo/iterations:3", "BM_CTe2000_sqlite/iterations:3"));
    // The window goes before the application that owns its widgets.
    Bench().tela.reset();
    // The library is closed after the window that worked with it. The database belongs to the
    // static object and goes when the statics are destroyed.
    LibExit();
    return 0;
}
