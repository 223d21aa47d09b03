// Question: how fast is a build of a real site (scan and link check included)
// compared with `tar czf` of the same folder on this machine, how many of its
// cores does it keep busy, what does the word index add to it, and how much
// memory does it take at its peak?
// Builds with the index, without it, and tar run in turns in one process, so
// other load on the machine falls on all three alike; the ratios are their
// summed real times. tar follows links (`h`) when the site links folders,
// as the build does.
// Site: Debian's python3.11-doc HTML folder (or EBOOK_BENCH_SITE, for
// instance /usr/share/doc/rust-doc/html). Reader: the built reader beside
// this build (or EBOOK_BENCH_READER), else 2 MB of filler. Rounds: 3 (or
// EBOOK_BENCH_ROUNDS).
#include "site_build.h"

#include "platform/own_program.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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
};

bool LinksFolders(const fs::path &site) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(site, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_symlink(ec) && it->is_directory(ec))
            return true;
    return false;
}

struct Timing {
    double real = 0, cpu = 0;
    double cores() const { return real > 0 ? cpu / real : 0; }
};

} // namespace

int main() {
    if (!ebook::bench::SiteIsThere("build_bench"))
        return 1;
    Fixture f;
    const int rounds =
        std::getenv("EBOOK_BENCH_ROUNDS") ? std::atoi(std::getenv("EBOOK_BENCH_ROUNDS")) : 3;
    const std::string tarFlags = LinksFolders(Site()) ? "czhf" : "czf";
    const std::string tar = "tar " + tarFlags + " '" + (f.work / "out" / "site.tgz").string() +
                            "' -C '" + Site().parent_path().string() + "' '" +
                            Site().filename().string() + "'";
    std::printf("site %s: %.1f MB, largest file %.1f MB, reader %.1f MB, %u cores; load %s\n",
                Site().c_str(), static_cast<double>(f.total) / 1e6,
                static_cast<double>(f.largest) / 1e6, static_cast<double>(f.readerSize) / 1e6,
                std::thread::hardware_concurrency(), ebook::bench::LoadAverage().c_str());

    const ebook::bench::Peak peak = ebook::bench::PeakOf([&] { f.Build(f.reader, true); });
    const ebook::bench::Peak peakWithout =
        ebook::bench::PeakOf([&] { f.Build(f.reader, true, false); });

    using Clock = std::chrono::steady_clock;
    Timing index, noIndex, tarTime;
    BuildResult last = f.Build(f.reader, true); // warms the page cache
    for (int round = 0; round < rounds; ++round) {
        for (Timing *t : {&index, &noIndex, &tarTime}) {
            const auto start = Clock::now();
            const double cpuStart = t == &tarTime ? ebook::bench::CpuSeconds(RUSAGE_CHILDREN)
                                                  : ebook::bench::CpuSeconds();
            if (t == &tarTime) {
                if (std::system(tar.c_str()) != 0) {
                    std::fprintf(stderr, "build_bench: %s failed\n", tar.c_str());
                    return 1;
                }
            } else {
                last = f.Build(f.reader, true, t == &index);
                if (last.outcome != BuildOutcome::Built) {
                    std::fprintf(stderr, "build_bench: build failed: %s\n", last.error.c_str());
                    return 1;
                }
            }
            t->real += std::chrono::duration<double>(Clock::now() - start).count();
            t->cpu += (t == &tarTime ? ebook::bench::CpuSeconds(RUSAGE_CHILDREN)
                                     : ebook::bench::CpuSeconds()) -
                      cpuStart;
        }
    }
    std::printf("%s\n", SummaryLine(last.links).c_str());
    std::printf("%d rounds: build %.2f s real, %.2f s CPU (%.2f cores busy); without the "
                "index %.2f s real, %.2f s CPU (%.2f cores); tar %s %.2f s real, %.2f s CPU\n",
                rounds, index.real, index.cpu, index.cores(), noIndex.real, noIndex.cpu,
                noIndex.cores(), tarFlags.c_str(), tarTime.real, tarTime.cpu);
    std::printf("build peak RSS %.1f MB (%.1f MB grown by the build), without the index "
                "%.1f MB; load %s\n",
                peak.megabytes, peak.growthMegabytes, peakWithout.megabytes,
                ebook::bench::LoadAverage().c_str());
    ebook::bench::PrintRatio(("build time / tar " + tarFlags + " time").c_str(),
                             index.real / tarTime.real,
                             "below 0.8 (rust-doc), 0.6 (python3.11-doc)");
    ebook::bench::PrintRatio("build CPU time / tar CPU time", index.cpu / tarTime.cpu,
                             "as low as it goes");
    ebook::bench::PrintRatio("cores busy during the build (CPU / real time)", index.cores(),
                             "1.7 or more on 2 cores");
    ebook::bench::PrintRatio("build time with the word index / without", index.real / noIndex.real,
                             "below 1.25");
    ebook::bench::PrintRatio("build peak RSS in MB / 150 MB", peak.megabytes / 150, "below 1");
    const double budget = 3.0 * static_cast<double>(f.largest) + static_cast<double>(f.readerSize);
    ebook::bench::PrintRatio("build peak memory growth / (3 x largest file + reader)",
                             peak.growthMegabytes * 1024 * 1024 / budget, "below 1");
    return 0;
}
