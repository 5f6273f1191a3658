// The intake's own imports: a forced download whose reply carries 50 docZip
// of about 30 KB (49 summaries, the full document last) unpacked and stored,
// beside the same parse, inflate and insert done with pugixml, zlib and
// sqlite3; the unpacking of the 50 docZip beside bare zlib; and the manual
// import of 500 files beside reading, parsing and inserting them raw.

#include "bench/MedianRatio.h"

#include "fakes/sefaz/FakeSefaz.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/edoc/DistribuicaoDFe.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/PageControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Counts the full document as well: Resposta builds kDocZips - 1 summaries and adds the full one
// after them.
constexpr int kDocZips = 50;
constexpr int kArquivos = 500;
// The 44-digit key shared by the row that Ambiente inserts and the full document in Resposta. The
// files for the manual import get keys of their own.
const QString kChave = u"35251122222222000122550010000123451000012345"_s;

// An NF-e of about 30 KB under the key.
QString NFe(const QString& chave)
{
    // Items are added until their text alone reaches 30000 characters. One item takes 239 to 245
    // characters depending on the digits of its number, so the loop stops after item 124. The
    // number is also the nItem, which therefore starts at 1.
    QString dets;
    for (int i = 1; dets.size() < 30000; ++i)
        dets +=
            u"<det nItem=\"%1\"><prod><cProd>P-%1</cProd><xProd>Produto %1 do fornecedor</xProd><CFOP>5102"
            u"</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vProd>10.00</vProd></prod><imposto><ICMS><ICMS00>"
            u"<CST>00</CST><vBC>10.00</vBC></ICMS00></ICMS></imposto></det>"_s.arg(i);
    return u"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe"_s +
           chave +
           u"\" "
           u"versao=\"4.00\"><ide><serie>1</serie><nNF>12345</nNF><dhEmi>2025-11-03T10:30:00-03:00</dhEmi></"
           u"ide>"
           u"<emit><CNPJ>22222222000122</CNPJ><xNome>Fornecedor</xNome></emit>"_s +
           dets + u"<cobr><fat><vLiq>10.00</vLiq></fat></cobr></infNFe></NFe><protNFe><infProt><chNFe>"_s +
           chave + u"</chNFe></infProt></protNFe></nfeProc>"_s;
}

// Builds the reply once and hands out the same string afterwards. The fake server, the raw
// download and both unpacking benchmarks all start from it, so each pair works on identical input.
const QString& Resposta()
{
    static const QString r = [] {
        std::vector<fakes::FakeSefaz::DocZip> docs;
        // The summaries take the sequence numbers 1 to 49, padded to 15 digits. Each is the full
        // document with its root element renamed, so a summary is about as large to inflate as the
        // real one.
        for (int i = 1; i < kDocZips; ++i)
            docs.push_back({u"resNFe_v1.01.xsd"_s, QString::number(i).rightJustified(15, u'0'),
                            NFe(kChave).replace(u"nfeProc"_s, u"resNFe"_s)});
        // The number 50 must agree with the NSU of the row inserted by Ambiente, which the search
        // query pads to the same 15 digits.
        docs.push_back({u"procNFe_v4.00.xsd"_s, u"000000000000050"_s, NFe(kChave)});
        return fakes::FakeSefaz::distributionReply(true, 138, u"Documento localizado"_s, docs);
    }();
    return r;
}

// Collects the base64 text of each docZip ahead of the timed loops, so that the unpacking
// benchmarks measure neither the building nor the parsing of the reply.
std::vector<QString> ConteudosDocZip()
{
    std::vector<QString> r;
    pugi::xml_document d;
    const QByteArray b = Resposta().toUtf8();
    d.load_buffer(b.constData(), std::size_t(b.size()));
    // Matching on local-name() finds the elements whatever namespace or prefix the reply gives
    // them.
    for (pugi::xpath_node x : d.select_nodes("//*[local-name()='docZip']"))
        r.push_back(QString::fromUtf8(x.node().child_value()));
    return r;
}

// Unpacks one gzip stream in chunks of up to 64 KB. Input that is cut short or damaged ends the
// loop as well, and the bytes produced up to that point are returned.
QByteArray Inflate(const QByteArray& in)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    inflateInit2(&z, 16 + MAX_WBITS);
    // zlib declares next_in without const by default, but inflate does not write to its input, so
    // casting the const away is harmless here.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    QByteArray out;
    char buffer[65536];
    int rc = Z_OK;
    // Z_OK means there may be more to come. Z_STREAM_END and every error code leave the loop,
    // including Z_BUF_ERROR when the input runs out.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is the length of this chunk.
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

struct Ambiente {
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<fakes::FakeSefaz> sefaz;
    TF_Nota_Entrada_Novo* ws = nullptr;
    QTemporaryDir pasta;
    QStringList arquivos;

    // The order matters: the library is started and given the database handle, the session gets
    // its user and company, and the service address points at the fake server, all before the form
    // is created.
    Ambiente()
    {
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(u":memory:"_s, true);
        IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        auto* h = static_cast<sqlite3*>(banco->Handle());
        db::dialect::setSessionUser(h, u"DEMO"_s, 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(h, u"KORDA.PKG_KORDA.SET_EMPRESA"_s, args);
        sefaz = std::make_unique<fakes::FakeSefaz>();
        // With a default answer set, the fake server can reply to any number of distribution
        // requests, as the benchmark repeats the download many times.
        sefaz->setDefault(fakes::FakeSefaz::NfeDistribution, fakes::FakeSefaz::Answer::raw(Resposta()));
        edoc::setDefaultSettings({sefaz->url(), 10000});
        // Clears the demo rows so that ID 1 is free and the row inserted next is the only one in
        // the table.
        banco->Execute(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
        banco->Execute(
            u"INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, "
            u"TIPO_CONSULTA, SITUACAO_NFE, XML_DOWNLOAD, NSU, DHEMI) VALUES (1, 1, '"_s +
            kChave + u"', 'NFE', 'AUTORIZADA', 'N', 50, TRUNC(SYSDATE))"_s);
        ws = new TF_Nota_Entrada_Novo();
        ws->show();
        QApplication::processEvents();
        // Narrows the form's query to row 1, so rows left by the import benchmarks never reach the
        // download list. The date parameters are only tested for being present, not compared with
        // DHEMI.
        ws->SQLOriginalImportaXML =
            u"SELECT M.ID_MDECONSULTARETORNO, M.CODIGO_EMPRESA, M.CHAVE, M.TIPO_CONSULTA "
            u"ESPECIE, LPAD(M.NSU, 15, '0') NSU_COMPLETO FROM KORDA_FIS.MDE_CONSULTARETORNO M "
            u"WHERE M.CODIGO_EMPRESA = :codigo_empresa AND :EXIBIR_IGNORADOS = 0 /*FILTRO*/ "
            u"AND NVL(M.IGNORAR_IMPORTACAO, 0) = :ignorar_importacao "
            u"AND (:data_inicial IS NOT NULL OR :data_final IS NOT NULL OR "
            u":ELIMINAR_FILTRO_DATA = 1) AND M.ID_MDECONSULTARETORNO = 1"_s;
        ws->pgPrincipal->setActivePage(ws->tsImportacaoXML);
        for (int i = 0; i < kArquivos; ++i) {
            // 25 fixed digits, the file number in nine, a 1 and the number in nine again make 44
            // digits. File 7 thus ends in 0000000071000000007, and no two files share a key.
            const QString chave = u"3525112222222200012255001"_s +
                                  QString::number(i).rightJustified(9, u'0') + u"1"_s +
                                  QString::number(i).rightJustified(9, u'0');
            QFile f(pasta.filePath(QString::number(i) + u".xml"_s));
            f.open(QIODevice::WriteOnly);
            f.write(NFe(chave.left(44)).toUtf8());
            arquivos << f.fileName();
        }
    }
};

Ambiente* g_ambiente = nullptr;

// Built on first use, so the QApplication made in main already exists when the form is created. A
// run filtered down to the unpacking benchmarks never builds it, and Encerra then has nothing to
// do.
Ambiente& Amb()
{
    if (!g_ambiente)
        g_ambiente = new Ambiente;
    return *g_ambiente;
}

// The workspace and the module go before the application object does.
void Encerra()
{
    if (!g_ambiente)
        return;
    // The form goes before LibExit, while the library and the database it was created with are
    // still there.
    delete g_ambiente->ws;
    LibExit();
}

void BM_DownloadForcado(benchmark::State& state)
{
    Ambiente& a = Amb();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the table and searching again happen off the clock, so every iteration starts
        // from the same state and only the forced download is timed.
        a.banco->Execute(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
        a.ws->btnLocalizaClick(nullptr);
        state.ResumeTiming();
        a.ws->Importacao->btnForcarDownloadXMLClick(nullptr);
    }
}

// The baseline for the forced download. It starts from the reply in memory, so it carries no
// request, and converting the reply to UTF-8 takes the place of receiving the bytes.
void BM_DownloadCru(benchmark::State& state)
{
    Ambiente& a = Amb();
    auto* h = static_cast<sqlite3*>(a.banco->Handle());
    sqlite3_stmt* st = nullptr;
    // This goes straight to SQLite, past db::Database, hence the table name with a double
    // underscore where the Execute calls write a dot.
    sqlite3_prepare_v2(
        h,
        "INSERT INTO KORDA_FIS__MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, "
        "ARQUIVO_XML) VALUES (?, ?, 1, 'NFE', ?)",
        -1, &st, nullptr);
    // The IDs keep rising through all iterations of one call, since nothing is deleted between
    // them. The delete after the loop lets the next call start over at 2.
    int id = 1;
    for (auto _ : state) {
        const QByteArray bytes = Resposta().toUtf8();
        pugi::xml_document d;
        d.load_buffer(bytes.constData(), std::size_t(bytes.size()));
        // The 49 summaries are passed over by their schema name without being decoded. Only the
        // full document is inflated and stored, and the loop stops there.
        for (pugi::xpath_node x : d.select_nodes("//*[local-name()='docZip']"))
            if (std::strstr(x.node().attribute("schema").value(), "procNFe")) {
                const QByteArray xml = Inflate(QByteArray::fromBase64(x.node().child_value()));
                sqlite3_bind_int(st, 1, ++id);
                sqlite3_bind_text(st, 2, "k", -1, SQLITE_STATIC);
                // SQLite has to copy the text: xml is destroyed at the end of this block, while a
                // reset statement still holds its bindings. The literal key lives as long as the
                // program and needs no copy.
                sqlite3_bind_text(st, 3, xml.constData(), int(xml.size()), SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
                break;
            }
    }
    sqlite3_finalize(st);
    a.banco->Execute(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
}

void BM_DescompactaNosso(benchmark::State& state)
{
    const std::vector<QString> docs = ConteudosDocZip();
    for (auto _ : state)
        for (const QString& d : docs)
            benchmark::DoNotOptimize(edoc::unpackDocZip(d));
}

// Covers base64 decoding, inflating and the conversion to QString, so the baseline starts from the
// same text as unpackDocZip.
void BM_DescompactaZlib(benchmark::State& state)
{
    const std::vector<QString> docs = ConteudosDocZip();
    for (auto _ : state)
        for (const QString& d : docs)
            benchmark::DoNotOptimize(QString::fromUtf8(Inflate(QByteArray::fromBase64(d.toLatin1()))));
}

// Spares row 1, which Ambiente inserts only once and the download search depends on. The XML rows
// carry the ID of a row in the other table and are removed first.
void LimpaImportados(db::Database& b)
{
    b.Execute(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
    b.Execute(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO <> 1"_s);
}

// Each iteration imports all 500 files into cleared tables. A file that LeXmlImportacaoManual
// turns down is not stored, yet its reading still counts in the time.
void BM_ImportacaoManual(benchmark::State& state)
{
    Ambiente& a = Amb();
    for (auto _ : state) {
        state.PauseTiming();
        LimpaImportados(*a.banco);
        state.ResumeTiming();
        for (const QString& arquivo : a.arquivos) {
            TXmlImportacaoManual v;
            if (a.ws->Importacao->LeXmlImportacaoManual(arquivo, v))
                a.ws->Importacao->GravaXmlImportacaoManual(v);
        }
    }
    state.counters["arquivos"] = kArquivos;
}

// The baseline for the manual import: the same files from disk, with one row in each of the two
// tables per file.
void BM_ImportacaoCrua(benchmark::State& state)
{
    Ambiente& a = Amb();
    auto* h = static_cast<sqlite3*>(a.banco->Handle());
    sqlite3_stmt *retorno = nullptr, *xml = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO KORDA_FIS__MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, NSU, CHAVE, "
        "NNF, SERIE, CNPJ_EMITENTE, NOME_EMITENTE, TIPO_CONSULTA) VALUES (?, 1, 99999, ?, ?, ?, ?, ?, "
        "'NFE')",
        -1, &retorno, nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO KORDA_FIS__MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, "
        "ARQUIVO_XML) VALUES (?, ?, ?, 'NFE', ?)",
        -1, &xml, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        LimpaImportados(*a.banco);
        state.ResumeTiming();
        // Starts again in every iteration because the tables were just cleared. The files get IDs
        // 11 to 510, clear of the row with ID 1, and one ID serves both tables.
        int id = 10;
        for (const QString& arquivo : a.arquivos) {
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            const QByteArray texto = f.readAll();
            pugi::xml_document d;
            d.load_buffer(texto.constData(), std::size_t(texto.size()));
            // The root element is nfeProc. pugixml answers a missing element with an empty node,
            // so an absent field would be bound as an empty string rather than crash.
            const pugi::xml_node inf = d.document_element().child("NFe").child("infNFe");
            const char* chave = d.document_element().child("protNFe").child("infProt").child_value("chNFe");
            // One transaction per file makes the two rows commit together. Without it SQLite would
            // commit each insert separately.
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int(retorno, 1, ++id);
            sqlite3_bind_text(retorno, 2, chave, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(retorno, 3, inf.child("ide").child_value("nNF"), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(retorno, 4, inf.child("ide").child_value("serie"), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(retorno, 5, inf.child("emit").child_value("CNPJ"), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(retorno, 6, inf.child("emit").child_value("xNome"), -1, SQLITE_TRANSIENT);
            sqlite3_step(retorno);
            sqlite3_reset(retorno);
            sqlite3_bind_int(xml, 1, id);
            sqlite3_bind_text(xml, 2, chave, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(xml, 3, id);
            sqlite3_bind_text(xml, 4, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
            sqlite3_step(xml);
            sqlite3_reset(xml);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_finalize(retorno);
    sqlite3_finalize(xml);
}

BENCHMARK(BM_DownloadForcado)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadCru)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescompactaNosso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescompactaZlib)->Unit(benchmark::kMillisecond);
// Fixed at three iterations, that is 1500 file imports per run. Google Benchmark adds this setting
// to the benchmark's name, so main has to look it up with the suffix /iterations:3.
BENCHMARK(BM_ImportacaoManual)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportacaoCrua)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed, because Qt picks its platform plugin
    // there. The form can then be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("forced download of 50 docZip (loopback request included) / pugixml + zlib + sqlite3: %.2f\n",
                reporter.ratio("BM_DownloadForcado", "BM_DownloadCru"));
    std::printf("unpacking 50 docZip / bare zlib: %.2f\n",
                reporter.ratio("BM_DescompactaNosso", "BM_DescompactaZlib"));
    std::printf("manual import of %d files / read, pugixml and sqlite3: %.2f\n", kArquivos,
                reporter.ratio("BM_ImportacaoManual/iterations:3", "BM_ImportacaoCrua/iterations:3"));
    std::fflush(stdout);
    // Has to run while app is still alive, because it deletes a widget.
    Encerra();
    return 0;
}
