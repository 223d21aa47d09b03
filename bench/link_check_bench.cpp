// Question: how much does the link check add to a build of a real site, how
// many cores do both keep busy, and how much memory does the check alone
// take at its peak? Builds with and without the check run in turns in one
// process, so other load on the machine falls on both alike; the ratio is
// their real times.
// Site: Debian's python3.11-doc HTML folder (or EBOOK_BENCH_SITE).
#include "site_build.h"

#include "compiler/core/link_check.h"

#include <chrono>

namespace {

namespace fs = std::filesystem;
using namespace ebook::compiler;
using ebook::bench::Site;

using ebook::bench::CpuSeconds;

struct Fixture : ebook::bench::SiteBuild {
    fs::path reader = FillerReader();

    Fixture() : SiteBuild("link-bench") {}
    BuildResult Build(bool check) { return SiteBuild::Build(reader, check); }
};

Fixture *fixture = nullptr;

void BM_CheckOnly(benchmark::State &state) {
    fixture->Build(false);
    const LinkCheckInput input = LinkCheckInputOf(fixture->project);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckLinks(input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->total));
}
BENCHMARK(BM_CheckOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    if (!ebook::bench::SiteIsThere("link_check_bench"))
        return 1;
    Fixture f;
    fixture = &f;
    // Scanned in the child, so that the site's list is part of the peak as
    // it is for `ebook-compile --check-only`.
    const ebook::bench::Peak checkPeak = ebook::bench::PeakOf([&] {
        f.Build(false);
        CheckLinks(LinkCheckInputOf(f.project));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    using Clock = std::chrono::steady_clock;
    double real[2] = {0, 0};
    double cpu[2] = {0, 0};
    LinkReport report;
    f.Build(true); // warm the page cache
    for (int round = 0; round < 5; ++round) {
        for (int check = 0; check < 2; ++check) {
            const auto start = Clock::now();
            const double cpuStart = CpuSeconds();
            BuildResult result = f.Build(check == 1);
            real[check] += std::chrono::duration<double>(Clock::now() - start).count();
            cpu[check] += CpuSeconds() - cpuStart;
            if (result.outcome != BuildOutcome::Built) {
                std::fprintf(stderr, "link_check_bench: build failed: %s\n", result.error.c_str());
                return 1;
            }
            if (check)
                report = std::move(result.links);
        }
    }
    std::printf("site %s: %.1f MB; %s\n", Site().c_str(), static_cast<double>(f.total) / 1e6,
                SummaryLine(report).c_str());
    std::printf("5 builds without the check: %.2f s real, %.2f s CPU (%.2f cores busy); with "
                "it: %.2f s real, %.2f s CPU (%.2f cores busy); load %s\n",
                real[0], cpu[0], cpu[0] / real[0], real[1], cpu[1], cpu[1] / real[1],
                ebook::bench::LoadAverage().c_str());
    std::printf("a build without the check, then the check alone: peak RSS %.1f MB\n",
                checkPeak.megabytes);
    ebook::bench::PrintRatio("build time with link check / without", real[1] / real[0],
                             "below 1.2");
    ebook::bench::PrintRatio("build CPU time with link check / without", cpu[1] / cpu[0],
                             "below 1.2");
    benchmark::Shutdown();
    return 0;
}
