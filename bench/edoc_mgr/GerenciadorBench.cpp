// The document manager's client against the plain Qt calls doing the least
// of the same work: the consult reply reader on 50 lines each ending in a
// 1 MB XML (against QString::split of the lines and fields), the form
// encoding of a 5 MB batch (against QByteArray::toPercentEncoding), and the
// loopback service's consult by key among 10,000 documents (against one
// among 10). Prints the ratios of the medians against the 2x bound.
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/edoc_mgr/bench_edoc_mgr. The NF-e send is in EnvioNFeBench.cpp.
#include "bench/MedianRatio.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/net/HttpClient.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Each line ends in its own copy of the XML, so the whole reply is a little over 50 x 1,048,576
// characters.
constexpr int kLinhas = 50;
constexpr int kXmlBytes = 1024 * 1024;
constexpr int kTextoBytes = 5 * 1024 * 1024;

// The same 44-digit pattern for every i, with i padded to nine places: 42 gives 000000042.
// Different numbers give different keys, which the consult by key depends on.
QString chaveBench(int i)
{
    return QStringLiteral("3125121234567800019955001") + QString::number(i).rightJustified(9, u'0') +
           QStringLiteral("1000000010");
}

// Built once and then returned by reference, so both reader benchmarks work on the same text
// without copying it.
const QString& RespostaLote()
{
    static const QString texto = [] {
        // The XML contains neither '|' nor a line break. It therefore stays whole as the last
        // field when the lines are split.
        QString xml = QStringLiteral("<![CDATA[<nfeProc versao=\"4.00\"><NFe>");
        // Stops at the first size that reaches the limit, so the text passes it by less than one
        // item plus the closing tags.
        while (xml.size() < kXmlBytes)
            xml += QStringLiteral(
                "<det nItem=\"1\"><prod><cProd>123</cProd><xProd>PRODUTO</xProd></prod></det>");
        xml += QStringLiteral("</NFe></nfeProc>]]>");
        QStringList linhas;
        // The arg call binds to the middle literal alone, so %1 takes the line number. Each line
        // has 13 fields, two empty ones before the number, one after the series, and the XML last.
        for (int i = 0; i < kLinhas; ++i)
            linhas << QStringLiteral("135|") + chaveBench(i) +
                          QStringLiteral("|100|Autorizado o uso da NF-e|AUTORIZADA|S|a@b.c|||%1|1||").arg(i) +
                          xml;
        // The separator goes only between lines, so splitting gives exactly 50 and no empty one at
        // the end.
        return linhas.join(QStringLiteral("\r\n"));
    }();
    return texto;
}

// The text is rich in characters that form encoding has to escape: line breaks, '=', '&' and '%'.
const QString& TextoGrande()
{
    static const QString texto = [] {
        QString t;
        while (t.size() < kTextoBytes)
            t += QStringLiteral(
                "INCLUIRITEM\r\nXPROD_I04=Carne bovina resfriada - traseiro & dianteiro 100%\r\n");
        return t;
    }();
    return texto;
}

// The least a reader must do: cut the reply into lines and the lines into fields. The sum, 50 x 13
// = 650, only keeps the work from being dropped.
void BM_Leitura_split(benchmark::State& state)
{
    for (auto _ : state) {
        qsizetype campos = 0;
        for (const QString& linha : RespostaLote().split(QStringLiteral("\r\n")))
            campos += linha.split(u'|').size();
        benchmark::DoNotOptimize(campos);
    }
}

void BM_Leitura_modulo(benchmark::State& state)
{
    TContextoRetorno contexto;
    // Has to be the character that RespostaLote puts between its fields, otherwise the reader
    // would not find them.
    contexto.delimitador = QStringLiteral("|");
    for (auto _ : state) {
        qsizetype tamanho = 0;
        // The lines are split as in the plain benchmark, so the difference between the two lies in
        // reading each line.
        for (const QString& linha : RespostaLote().split(QStringLiteral("\r\n")))
            tamanho += lerRetornoConsulta(linha, 1, contexto).xmlDestinatario.size();
        benchmark::DoNotOptimize(tamanho);
    }
}

// The listed characters, the space among them, are left unescaped. The conversion to UTF-8 is
// timed too, because the module's encoder also starts from a QString.
void BM_Codifica_toPercentEncoding(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextoGrande().toUtf8().toPercentEncoding("!$'()*@ "));
}

void BM_Codifica_modulo(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(net::managerEncode(TextoGrande()));
}

// A service holding `n` documents of one company.
struct ServicoBench {
    explicit ServicoBench(int n)
    {
        for (int i = 0; i < n; ++i) {
            fakes::StoredDocument d;
            d.kind = QStringLiteral("nfe");
            d.key = chaveBench(i);
            d.situation = QStringLiteral("AUTORIZADA");
            d.number = QString::number(i);
            store.add(QStringLiteral("12345678000199"), d);
        }
        // Asks for the document in the middle, key 5 of 10 or key 5000 of 10,000. A search from
        // either end would thus pass about half of them, and its cost would show in the ratio.
        alvo = "/ManagerAPIWeb/nfe/"
               "consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
               "dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=" +
               chaveBench(n / 2).toLatin1();
    }
    // Must stay above store, which is constructed from it and must be destroyed before it.
    fakes::FakeDocManager servidor;
    fakes::ManagerStore store{servidor};
    QByteArray alvo;
};

// The service is filled before the loop, so only the consult is timed. It is called directly on
// the store, with no connection in between.
void consultaBench(benchmark::State& state, int n)
{
    ServicoBench s(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.store.consult(QStringLiteral("12345678000199"), QStringLiteral("nfe"), s.alvo));
}

void BM_Consulta_10(benchmark::State& state)
{
    consultaBench(state, 10);
}

// Compared with the run over 10 documents. A lookup whose time does not depend on the number held
// gives a ratio near 1, while a plain scan would grow with the thousandfold size.
void BM_Consulta_10000(benchmark::State& state)
{
    consultaBench(state, 10000);
}

// No fixed iteration count here, so the names carry no suffix and main looks them up bare.
BENCHMARK(BM_Leitura_split)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leitura_modulo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Codifica_toPercentEncoding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Codifica_modulo)->Unit(benchmark::kMillisecond);
// In microseconds, as a single consult is far shorter than the reading and encoding runs above.
BENCHMARK(BM_Consulta_10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Consulta_10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Needed before the QApplication is created, as it decides there which platform to load.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("\nMedian time against the plain calls (bound <= 2.00):\n");
    std::printf("  reply reader     %.2f\n", reporter.ratio("BM_Leitura_modulo", "BM_Leitura_split"));
    std::printf("  form encoding    %.2f\n",
                reporter.ratio("BM_Codifica_modulo", "BM_Codifica_toPercentEncoding"));
    std::printf("  consult 10,000   %.2f\n", reporter.ratio("BM_Consulta_10000", "BM_Consulta_10"));
    // These names belong to EnvioNFeBench.cpp, which fixes three iterations. Unlike the names
    // above, they need the "/iterations:3" suffix.
    std::printf("  NF-e send, 50 x 200 items, against TX2 + bare post (bound <= 1.50): %.2f\n",
                reporter.ratio("BM_Envio_modulo/iterations:3", "BM_Envio_tx2_e_post/iterations:3"));
    std::printf(
        "  in-process manager, tick all 5,000 and select, against plain sqlite3 (bound <= 3.00): %.2f\n",
        reporter.ratio("BM_Ticagem_modulo", "BM_Ticagem_sqlite"));
    // The send's fixture opened the module: closed while the application lives.
    if (DataModule_Library)
        LibExit();
    return 0;
}
