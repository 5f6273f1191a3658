// getCamposJsonString on a 2 MB provider reply whose key comes last (the
// whole text is read), against one QJsonDocument parse of the same text.
// Prints the medians and their ratio (target <= 2). Run: cmake
// -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/monitoring/bench_monitoring.
#include "bench/MedianRatio.h"
#include "module/integration/Integracao_CamposJson.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <cstdio>

namespace {

// Trips with their places and documents, then the code looked for.
const QString& resposta()
{
    static const QString texto = [] {
        QString t = QStringLiteral("{\"viagens\":[");
        int i = 0;
        while (t.size() < 2 * 1024 * 1024) {
            if (i)
                t += u',';
            t +=
                QStringLiteral("{\"viag_codigo_externo\":\"%1\",\"viag_valor_carga\":%2.50,\"ativo\":true,"
                               "\"locais\":[{\"vloc_descricao\":\"ACOUGUE SAO JOAO %1\",\"cep\":\"01001000\","
                               "\"refe_latitude\":\"-23.55052\",\"conhecimentos\":[{\"vlco_numero\":\"%1\","
                               "\"notas\":[{\"n\":1},{\"n\":null}]}]}],\"obs\":\"linha \\\"%1\\\" \\u00e7\"}")
                    .arg(i)
                    .arg(i % 9973);
            ++i;
        }
        t += QStringLiteral("],\"resultado\":{\"cod_viagem\":\"55501\"}}");
        return t;
    }();
    return texto;
}

void BM_getCamposJsonString(benchmark::State& state)
{
    const QString& texto = resposta();
    for (auto _ : state) {
        QString valor = getCamposJsonString(texto, QStringLiteral("cod_viagem"));
        benchmark::DoNotOptimize(valor);
        if (valor != u"55501")
            state.SkipWithError("value not found");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * texto.size());
}
BENCHMARK(BM_getCamposJsonString)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentParse(benchmark::State& state)
{
    const QByteArray bytes = resposta().toUtf8();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
        if (!doc.isObject())
            state.SkipWithError("not parsed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    if (benchmark::ReportUnrecognizedArguments(repeat.argc, repeat.argv.data()))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ngetCamposJsonString / QJsonDocument parse, medians: %.2f (target <= 2.00)\n",
                reporter.ratio("BM_getCamposJsonString", "BM_QJsonDocumentParse"));
    return 0;
}
