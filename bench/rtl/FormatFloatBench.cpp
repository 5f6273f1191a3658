// A million values through FormatFloat against the same million through a
// raw snprintf("%.2f"), in one run; the ratio is printed at the end.
#include "platform/rtl/FormatFloat.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Draws a fixed pseudo-random list of doubles once and runs it through each formatter. The
// benchmark functions repeat a pass over that shared list, one pass per iteration, and keep the
// formatted result alive so it is not optimised away. After the benchmarks, main takes the two
// medians, or times a single pass where a median is absent, and turns the FormatFloat time into
// the exit status.
constexpr int Count = 1'000'000;

const std::vector<double>& values()
{
    // Built on the first call and shared afterwards, so both formatters see the same doubles in
    // the same order. The generator has a fixed seed, which makes runs comparable.
    static const std::vector<double> v = [] {
        std::vector<double> out;
        out.reserve(Count);
        // Money-like amounts of every size, with both signs and halves.
        unsigned x = 12345;
        for (int i = 0; i < Count; ++i) {
            x = x * 1103515245u + 12345u;
            // The unsigned product wraps modulo 2^32, and the remainder gives 0 to 99999.999. For
            // i = 0, x becomes 3554416254, the magnitude 54416.254, and the stored value
            // -54416.254 + 0.005 = -54416.249.
            const double magnitude = static_cast<double>(x % 100000000u) / 1000.0;
            out.push_back((i % 7 == 0 ? -magnitude : magnitude) + (i % 5 == 0 ? 0.005 : 0.0));
        }
        return out;
    }();
    return v;
}

double secondsOf(void (*pass)())
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void rawPass()
{
    char buf[64];
    for (double v : values()) {
        std::snprintf(buf, sizeof buf, "%.2f", v);
        benchmark::DoNotOptimize(buf);
    }
}

void formatFloatPass()
{
    for (double v : values()) {
        QString s = rtl::FormatFloat(u",0.00;-,0.00", v);
        benchmark::DoNotOptimize(s);
    }
}

void BM_RawSnprintf(benchmark::State& state)
{
    for (auto _ : state)
        rawPass();
    state.SetItemsProcessed(state.iterations() * Count);
}

void BM_FormatFloat(benchmark::State& state)
{
    for (auto _ : state)
        formatFloatPass();
    state.SetItemsProcessed(state.iterations() * Count);
}

void BM_FormatFloatMixedMasks(benchmark::State& state)
{
    const char16_t* masks[] = {u"###,###,##0.00", u"0.00", u",0.0000", u"0.##", u"#0"};
    for (auto _ : state) {
        // Restarts at each iteration, so a given value meets the same mask every time, while
        // neighbouring values use different masks.
        std::size_t i = 0;
        for (double v : values()) {
            QString s = rtl::FormatFloat(masks[i++ % 5], v);
            benchmark::DoNotOptimize(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

BENCHMARK(BM_RawSnprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFloatMixedMasks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // Builds the list before a fallback pass is timed, in case the filter left out the benchmarks
    // that would have built it.
    values();
    // The medians of the repetitions; a single timed pass when they were filtered out.
    const double raw =
        reporter.median("BM_RawSnprintf") > 0 ? reporter.median("BM_RawSnprintf") / 1e9 : secondsOf(rawPass);
    const double ours = reporter.median("BM_FormatFloat") > 0 ? reporter.median("BM_FormatFloat") / 1e9
                                                              : secondsOf(formatFloatPass);
    std::printf(
        "\nOne million values: snprintf %.0f ms, FormatFloat %.0f ms, ratio %.2f (target: under 1 s)\n",
        raw * 1000, ours * 1000, ours / raw);
    // The status depends on the FormatFloat time alone: 0.99 s gives 0 and 1.0 s gives 1, whatever
    // the ratio.
    return ours < 1.0 ? 0 : 1;
}
