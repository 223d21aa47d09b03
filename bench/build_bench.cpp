// Question: how fast is a build of a real site (scan included) compared with `tar czf` of the
// same folder on this machine, and how much memory does it take at its peak
// compared with the largest single file plus the reader?
// Site: Debian's python3.11-doc HTML folder (or EBOOK_BENCH_SITE). Reader: the
// built reader beside this build (or EBOOK_BENCH_READER), else 2 MB of filler.
#include "site_build.h"

#include "platform/own_program.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace ebook::compiler;
using ebook::bench::Site;

struct Fixture : ebook::bench::SiteBuild {
    fs::path reader;
    std::uintmax_t readerSize = 0;

    Fixture() : SiteBuild("build-bench"), reader(Reader()), readerSize(fs::file_size(reader)) {}

    fs::path Reader() const {
        if (const char *env = std::getenv("EBOOK_BENCH_READER"))
            return env;
        const fs::path built =
            ebook::platform::OwnProgramFolder().parent_path() / "reader" / "ebook";
        return fs::exists(built) ? built : FillerReader();
    }

    BuildResult Build() { return SiteBuild::Build(reader, true); }
};

Fixture *fixture = nullptr;

void BM_BuildEbook(benchmark::State &state) {
    for (auto _ : state) {
        const BuildResult result = fixture->Build();
        if (result.outcome != BuildOutcome::Built) {
            state.SkipWithError(("build failed: " + result.error).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->total));
}
BENCHMARK(BM_BuildEbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TarCzf(benchmark::State &state) {
    const std::string command = "tar czf '" + (fixture->work / "out" / "site.tgz").string() +
                                "' -C '" + Site().parent_path().string() + "' '" +
                                Site().filename().string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("tar czf failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->total));
}
BENCHMARK(BM_TarCzf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::uintmax_t StatusKb(const char *key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            std::uintmax_t kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

// Growth of the resident set from before a build to its peak, measured in a
// child forked before any build ran (memory freed by a build stays with the
// allocator, so a second build in the same process would show nothing).
std::uintmax_t PeakGrowthBytes() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5"; // reset the peak mark
        const std::uintmax_t before = StatusKb("VmRSS:");
        fixture->Build();
        const std::uintmax_t growth = (StatusKb("VmHWM:") - before) * 1024;
        (void)!write(pipeEnds[1], &growth, sizeof growth);
        _exit(0);
    }
    std::uintmax_t growth = 0;
    close(pipeEnds[1]);
    (void)!read(pipeEnds[0], &growth, sizeof growth);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return growth;
}

} // namespace

int main(int argc, char **argv) {
    if (!ebook::bench::SiteIsThere("build_bench"))
        return 1;
    Fixture f;
    fixture = &f;
    const std::uintmax_t peak = PeakGrowthBytes();
    benchmark::Initialize(&argc, argv);
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double build = reporter.Seconds("BM_BuildEbook");
    const double tar = reporter.Seconds("BM_TarCzf");
    const double budget = 3.0 * static_cast<double>(f.largest) + static_cast<double>(f.readerSize);
    std::printf(
        "site %s: %ju list nodes, %.1f MB, largest file %.1f MB, reader %.1f MB, %u cores\n",
        Site().c_str(), static_cast<std::uintmax_t>(f.project.files.tree().Count()),
        static_cast<double>(f.total) / 1e6, static_cast<double>(f.largest) / 1e6,
        static_cast<double>(f.readerSize) / 1e6, std::thread::hardware_concurrency());
    std::printf("build peak memory growth %.1f MB\n", static_cast<double>(peak) / 1e6);
    if (build > 0 && tar > 0)
        ebook::bench::PrintRatio("build time / tar czf time", build / tar, "below 1");
    ebook::bench::PrintRatio("build peak memory / (3 x largest file + reader)",
                             static_cast<double>(peak) / budget, "below 1");
    benchmark::Shutdown();
    return 0;
}
