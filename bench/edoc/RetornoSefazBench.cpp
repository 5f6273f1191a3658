// The fiscal authority's replies through the module's parsers against bare
// pugixml parsing and walking the same text: a batch-receipt reply with 50
// protNFe (LeRetornoConsultaRecibo) and a DF-e distribution reply with 50
// docZip of 30 KB (ExtraiDocZipDistribuicao). Prints the ratio of the
// medians against the 2x bound. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/edoc/bench_edoc.
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Both the number of protNFe written into the reply and the count handed to
// LeRetornoConsultaRecibo, so the two agree.
constexpr int kProtocolos = 50;
constexpr int kDocZips = 50;
// Characters of payload per docZip, 30,720; fifty of them make a reply of about 1.5 million
// characters.
constexpr int kDocZipBytes = 30 * 1024;

const QString& Recibo()
{
    // Assembled on the first call and kept, so the timed loops only read it.
    static const QString texto = [] {
        QString t =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                           "<tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000012345678</nRec>"
                           "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                           "<dhRecbto>2024-05-10T14:32:11-03:00</dhRecbto>");
        // The padded numbers keep the fields at a fixed width. For i = 0, %1 is 000000 and %2 is
        // 00000000007770, which completes the 30 fixed digits of chNFe to the 44 of an access key;
        // the same %2 also ends nProt. The remainder by 60 keeps the seconds valid if kProtocolos
        // grows past 60.
        for (int i = 0; i < kProtocolos; ++i)
            t += QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID1351000%1\"><tpAmb>1</tpAmb>"
                                "<verAplic>SP_NFE_PL009_V4</verAplic>"
                                "<chNFe>352405042520110001105500100000%2</chNFe>"
                                "<dhRecbto>2024-05-10T14:32:%3-03:00</dhRecbto><nProt>13524000%2</nProt>"
                                "<digVal>pQ3b8WcXl0bXvC0mZJ5sQkqV4Yo=</digVal><cStat>100</cStat>"
                                "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                     .arg(i, 6, 10, QChar(u'0'))
                     .arg(7770 + i, 14, 10, QChar(u'0'))
                     .arg(i % 60, 2, 10, QChar(u'0'));
        t += QStringLiteral("</retConsReciNFe>");
        return t;
    }();
    return texto;
}

const QString& Distribuicao()
{
    static const QString texto = [] {
        const QString base64 =
            QStringLiteral("H4sIAAAAAAAEAO29B2AcSZYlJi9tynt/SvVK1+B0ggAIgGATPMzMgAQ7ZzM9Sww");
        QString zip;
        // Repeats the fragment until it is long enough, then cuts it to exactly kDocZipBytes. The
        // result is filler of the right size, not a decodable archive.
        while (zip.size() < kDocZipBytes)
            zip += base64;
        zip.truncate(kDocZipBytes);
        // ultNSU and maxNSU are written out as 50, the NSU of the last docZip below; they have to
        // follow a change of kDocZips.
        QString t =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                           "<tpAmb>1</tpAmb><verAplic>1.5.11</verAplic><cStat>138</cStat>"
                           "<xMotivo>Documento(s) localizado(s)</xMotivo>"
                           "<dhResp>2024-05-10T14:32:11-03:00</dhResp><ultNSU>000000000000050</ultNSU>"
                           "<maxNSU>000000000000050</maxNSU><loteDistDFeInt>");
        // The NSU runs from 000000000000001 to 000000000000050. The payload is appended after
        // arg(), so the marker search covers only the short opening tag.
        for (int i = 0; i < kDocZips; ++i)
            t += QStringLiteral("<docZip NSU=\"%1\" schema=\"procNFe_v4.00.xsd\">")
                     .arg(i + 1, 15, 10, QChar(u'0')) +
                 zip + QStringLiteral("</docZip>");
        t += QStringLiteral("</loteDistDFeInt></retDistDFeInt>");
        return t;
    }();
    return texto;
}

std::string Utf8(const QString& t)
{
    return t.toStdString();
}

// Raw engine: parse, then the walk our parser makes (each protNFe's first
// child's children, every value read).
void BM_ConsultaRecibo_pugixml(benchmark::State& state)
{
    // pugixml reads bytes, so the conversion to UTF-8 is made before the loop and is not charged
    // to the raw side. The module's parser gets the QString itself.
    const std::string text = Utf8(Recibo());
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy of the text, so the same string serves every iteration. The
        // document lives inside the loop, so freeing it is timed as well.
        doc.load_buffer(text.data(), text.size());
        std::size_t total = 0;
        // Reads 407 values: the seven header fields directly under the root and eight fields in
        // each of the 50 infProt. text().get() gives an empty string for a node without text,
        // never null, so strlen can take it directly.
        for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling()) {
            if (std::strcmp(c.name(), "protNFe") == 0) {
                for (pugi::xml_node f = c.first_child().first_child(); f; f = f.next_sibling())
                    total += std::strlen(f.text().get());
            } else {
                total += std::strlen(c.text().get());
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_ConsultaRecibo_modulo(benchmark::State& state)
{
    const QString& texto = Recibo();
    for (auto _ : state) {
        auto r = LeRetornoConsultaRecibo(texto, kProtocolos);
        benchmark::DoNotOptimize(r);
    }
}

void BM_DocZip_pugixml(benchmark::State& state)
{
    const std::string text = Utf8(Distribuicao());
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        // child() returns the first match, so only the first docZip is read, yet the whole reply
        // has been parsed by then. The pointer refers to memory of doc and is valid only within
        // this iteration.
        const char* zip = doc.document_element().child("loteDistDFeInt").child("docZip").text().get();
        benchmark::DoNotOptimize(zip);
    }
}

void BM_DocZip_modulo(benchmark::State& state)
{
    const QString& texto = Distribuicao();
    for (auto _ : state) {
        QString zip = ExtraiDocZipDistribuicao(texto);
        benchmark::DoNotOptimize(zip);
    }
}

BENCHMARK(BM_ConsultaRecibo_pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsultaRecibo_modulo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DocZip_pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DocZip_modulo)->Unit(benchmark::kMicrosecond);

// Keeps the median of each benchmark's repetitions to print the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Single repetitions and the other aggregates, such as the mean, are passed over.
        // GetAdjustedRealTime is in the unit the benchmark was registered with, so the two sides
        // of a ratio need the same unit: one in ns and one in us would be off by a factor of 1000.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        // Hands the runs on to the base class, which prints the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    // Aggregates exist only for repeated runs, so without this flag no median would be collected.
    // Coming last, it overrides a repetition count given on the command line. The string must stay
    // alive while args points into it.
    std::string repetitions = "--benchmark_repetitions=9";
    args.push_back(repetitions.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedian time against bare pugixml parse and walk (bound <= 2.00):\n");
    for (const char* name : {"ConsultaRecibo", "DocZip"}) {
        // Rebuilds the registered names, such as BM_DocZip_pugixml and BM_DocZip_modulo, so a new
        // pair has to keep both suffixes.
        const auto raw = reporter.medians.find(std::string("BM_") + name + "_pugixml");
        const auto ours = reporter.medians.find(std::string("BM_") + name + "_modulo");
        // A pair with a side missing, for instance after a filter on the command line, is left
        // out. Medians of 300 us for the module and 200 us for pugixml print 1.50.
        if (raw != reporter.medians.end() && ours != reporter.medians.end() && raw->second > 0)
            std::printf("  %-16s %.2f\n", name, ours->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
