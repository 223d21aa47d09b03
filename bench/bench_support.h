#pragma once
// Shared pieces of the benchmark programs: deterministic data, a reporter that
// remembers each result, and the ratio line every program ends with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace ebook::bench {

// Fast deterministic bytes that look like compressed data.
inline void FillNoise(std::string &out, std::size_t size, std::uint64_t seed) {
    out.resize(size);
    std::uint64_t x = seed | 1;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (int b = 0; b < 8; ++b)
            out[i + b] = static_cast<char>(x >> (8 * b));
    }
    for (; i < size; ++i)
        out[i] = static_cast<char>(i * 131);
}

inline void PrintRatio(const char *what, double ratio, const char *goal) {
    std::printf("RATIO %-58s %10.3f   (goal: %s)\n", what, ratio, goal);
}

// Console output as usual, plus the real and CPU time per iteration of each
// run. In-process work is compared by CPU time, which other load on the
// machine disturbs far less; work done by a child program only by real time.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime() / unit;
                cpuSeconds_[run.run_name.function_name] = run.GetAdjustedCPUTime() / unit;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    enum class Clock { Real, Cpu };
    // Prints time(numerator) / time(denominator) when both ran.
    void PrintTimeRatio(const char *what, const std::string &numerator,
                        const std::string &denominator, const char *goal,
                        Clock clock = Clock::Cpu) const {
        const double a = clock == Clock::Cpu ? CpuSeconds(numerator) : Seconds(numerator);
        const double b = clock == Clock::Cpu ? CpuSeconds(denominator) : Seconds(denominator);
        if (a > 0 && b > 0)
            PrintRatio(what, a / b, goal);
    }
    double Seconds(const std::string &name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

    double CpuSeconds(const std::string &name) const {
        const auto it = cpuSeconds_.find(name);
        return it == cpuSeconds_.end() ? 0.0 : it->second;
    }

  private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
};

} // namespace ebook::bench
