#pragma once

// The benchmarks' ratios come from the median of repeated runs, not from
// whichever repetition ran last: one slow repetition on a busy machine moves
// a median little and a single sample a lot.
//
//     int main(int argc, char** argv) {
//         bench::MedianReporter reporter;
//         bench::runMedians(argc, argv, reporter); // five repetitions unless told
//         std::printf("%.2f\n", reporter.ratio("BM_Ours", "BM_Sqlite"));
//     }
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_samples[r.run_name.str()].push_back(r.GetAdjustedRealTime() /
                                                      benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9);
    }

    // The median real time per iteration in nanoseconds; 0 when it did not run.
    double median(const std::string& name) const
    {
        auto it = m_samples.find(name);
        if (it == m_samples.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double ms(const std::string& name) const { return median(name) / 1e6; }
    double us(const std::string& name) const { return median(name) / 1e3; }

    // ours / raw of the medians; 0 when either did not run.
    double ratio(const std::string& ours, const std::string& raw) const
    {
        const double o = median(ours), r = median(raw);
        return o > 0 && r > 0 ? o / r : 0;
    }

    int repetitions(const std::string& name) const
    {
        auto it = m_samples.find(name);
        return it == m_samples.end() ? 0 : int(it->second.size());
    }

private:
    std::map<std::string, std::vector<double>> m_samples;
};

// The command line with --benchmark_repetitions added when it has none.
struct Repeat {
    Repeat(int argcIn, char** argvIn, int times = 5)
    {
        m_flag = "--benchmark_repetitions=" + std::to_string(times);
        bool given = false;
        for (int i = 0; i < argcIn; ++i) {
            argv.push_back(argvIn[i]);
            given = given || std::strncmp(argvIn[i], "--benchmark_repetitions", 23) == 0;
        }
        if (!given)
            argv.push_back(m_flag.data());
        argc = int(argv.size());
        argv.push_back(nullptr);
    }
    int argc = 0;
    std::vector<char*> argv;

private:
    std::string m_flag;
};

// Runs the benchmarks the command line selects, repeated as Repeat says,
// into the reporter.
inline void runMedians(int argc, char** argv, MedianReporter& reporter, int times = 5)
{
    Repeat repeat(argc, argv, times);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace bench
