// Question: how much does the link check add to a build of a real site?
// Builds with and without the check run in turns in one process, so other
// load on the machine falls on both alike; the ratio is their real times.
// Site: Debian's python3.11-doc HTML folder (or EBOOK_BENCH_SITE).
#include "bench_support.h"

#include "compiler/core/build_pipeline.h"
#include "compiler/core/link_check.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "container/file_io.h"

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace ebook::compiler;

fs::path Site() {
    const char *env = std::getenv("EBOOK_BENCH_SITE");
    return env ? fs::path(env) : fs::path("/usr/share/doc/python3.11/html");
}

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Fixture {
    fs::path work = fs::temp_directory_path() / ("ebook-link-bench-" + std::to_string(::getpid()));
    Project project;
    std::uintmax_t total = 0;

    Fixture() {
        fs::create_directories(work / "out");
        std::string filler;
        ebook::bench::FillNoise(filler, 2 << 20, 42);
        ebook::WriteBytesToFile(filler, work / "reader");
        for (const auto &entry : fs::recursive_directory_iterator(Site()))
            if (entry.is_regular_file())
                total += entry.file_size();
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // Like `ebook-compile --folder`: scan the folder, then build.
    BuildResult Build(bool check) {
        project = Project{};
        ApplyDefaults(project);
        project.files.ChooseProjectFolder(project.record, Site().string());
        project.record.vproject_homefile = "index.html";
        project.record.vSave_dir = (work / "out").string() + "/";
        project.record.Vcompile_file = "python-docs.exe";
        BuildSettings settings;
        settings.readerProgram = work / "reader";
        settings.storeRoot = work / "store";
        settings.pauseMs = 0;
        settings.checkLinks = check;
        BuildPipeline pipeline(settings);
        BuildHooks hooks;
        hooks.confirm = [](const std::string &) { return true; };
        return pipeline.Run(project, hooks);
    }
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
    if (!fs::is_directory(Site())) {
        std::fprintf(stderr, "link_check_bench: %s is missing (apt-get install python3.11-doc)\n",
                     Site().c_str());
        return 1;
    }
    Fixture f;
    fixture = &f;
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
    std::printf("5 builds without the check: %.2f s real, %.2f s CPU; with it: %.2f s real, "
                "%.2f s CPU\n",
                real[0], cpu[0], real[1], cpu[1]);
    ebook::bench::PrintRatio("build time with link check / without", real[1] / real[0],
                             "below 1.2");
    ebook::bench::PrintRatio("build CPU time with link check / without", cpu[1] / cpu[0],
                             "below 1.2");
    benchmark::Shutdown();
    return 0;
}
