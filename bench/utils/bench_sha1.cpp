// SHA-1 throughput of the module's own digest beside OpenSSL's, on 1 MiB
// messages, with the ratio printed at the end of the run.
#include "module/framework/U_Utilitarios_Hash.h"
#include "module/framework/U_Utilitarios_SHA1Bloco.h"

#include <QString>

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int messageSize = 1 << 20;

const QByteArray& messageBytes()
{
    static const QByteArray bytes = [] {
        QByteArray b(messageSize, Qt::Uninitialized);
        std::uint32_t x = 2463534242u;
        for (char& c : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        return b;
    }();
    return bytes;
}

void openSslSha1(benchmark::State& state)
{
    const QByteArray& msg = messageBytes();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_Digest(msg.constData(), std::size_t(msg.size()), digest, &size, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * messageSize);
}

void calculaSha1Bytes(benchmark::State& state)
{
    const QByteArray& msg = messageBytes();
    TDigestSHA1 digest{};
    for (auto _ : state) {
        CalculaSHA1(QByteArrayView(msg), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * messageSize);
    state.SetLabel(SHA1TemInstrucoes() ? "SHA instructions" : "portable");
}

void calculaSha1Portable(benchmark::State& state)
{
    const QByteArray& msg = messageBytes();
    for (auto _ : state) {
        std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
        ComprimeBlocosSHA1Portavel(h, reinterpret_cast<const std::uint8_t*>(msg.constData()),
                                   messageSize / 64);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * messageSize);
}

// The text route the e-document managers take: 1 Mi characters of ASCII,
// turned into their 8-bit bytes and digested.
void calculaSha1Text(benchmark::State& state)
{
    const QString text = QString::fromLatin1(QByteArray(messageSize, 'x'));
    TDigestSHA1 digest{};
    for (auto _ : state) {
        CalculaSHA1(text, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * messageSize);
}

BENCHMARK(openSslSha1)->Name("OpenSSL_SHA1/1MiB");
BENCHMARK(calculaSha1Bytes)->Name("CalculaSHA1_bytes/1MiB");
BENCHMARK(calculaSha1Portable)->Name("CalculaSHA1_portable/1MiB");
BENCHMARK(calculaSha1Text)->Name("CalculaSHA1_text/1MiB");

} // namespace

int main(int argc, char** argv)
{
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    if (benchmark::ReportUnrecognizedArguments(repeat.argc, repeat.argv.data()))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string reference = "OpenSSL_SHA1/1MiB";
    if (reporter.median(reference) > 0) {
        std::printf("\nThroughput relative to OpenSSL, medians (target >= 0.50 for CalculaSHA1_bytes):\n");
        for (const char* name :
             {"CalculaSHA1_bytes/1MiB", "CalculaSHA1_portable/1MiB", "CalculaSHA1_text/1MiB"})
            if (reporter.median(name) > 0)
                std::printf("  %-28s %.2f\n", name, reporter.median(reference) / reporter.median(name));
    }
    benchmark::Shutdown();
    return 0;
}
