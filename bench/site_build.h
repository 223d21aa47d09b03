#pragma once
// The set-up of the benchmarks that build a real site: the site folder, a
// private work folder, and a build of the site as `ebook-compile --folder`
// makes it. Site: Debian's python3.11-doc HTML folder (or EBOOK_BENCH_SITE).
#include "bench_support.h"

#include "compiler/core/build_pipeline.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "container/file_io.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace ebook::bench {

inline std::filesystem::path Site() {
    const char *env = std::getenv("EBOOK_BENCH_SITE");
    return env ? std::filesystem::path(env)
               : std::filesystem::path("/usr/share/doc/python3.11/html");
}

// False, with a note on stderr naming `program` and what to install, when
// the site is not there.
inline bool SiteIsThere(const char *program) {
    if (std::filesystem::is_directory(Site()))
        return true;
    std::fprintf(stderr, "%s: %s is missing (apt-get install python3.11-doc)\n", program,
                 Site().c_str());
    return false;
}

// CPU seconds (user and system) of this process, or of its waited-for
// children; CPU seconds over real seconds is how many cores were busy.
inline double CpuSeconds(int who = RUSAGE_SELF) {
    rusage use{};
    getrusage(who, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

inline std::uintmax_t StatusKb(const char *key) {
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

// The peak resident set of `work`, run in a child forked before any other
// work (memory freed by earlier work stays with the allocator and would
// hide the peak), and how much of it `work` added.
struct Peak {
    double megabytes = 0;
    double growthMegabytes = 0;
};
inline Peak PeakOf(const std::function<void()> &work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5"; // reset the peak mark
        const std::uintmax_t before = StatusKb("VmRSS:");
        work();
        const std::uintmax_t peak = StatusKb("VmHWM:");
        const Peak result{static_cast<double>(peak) / 1024,
                          static_cast<double>(peak - before) / 1024};
        (void)!write(pipeEnds[1], &result, sizeof result);
        _exit(0);
    }
    Peak result;
    close(pipeEnds[1]);
    (void)!read(pipeEnds[0], &result, sizeof result);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return result;
}

// "0.52 0.58 0.59": how busy the machine is besides.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

class SiteBuild {
  public:
    std::filesystem::path work;
    compiler::Project project;  // the project of the last build
    std::uintmax_t total = 0;   // bytes in the site's files
    std::uintmax_t largest = 0; // bytes in its largest file

    // `name` tells the work folder apart from other programs'.
    explicit SiteBuild(const std::string &name)
        : work(std::filesystem::temp_directory_path() /
               ("ebook-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(work / "out");
        for (const auto &entry : std::filesystem::recursive_directory_iterator(Site())) {
            if (!entry.is_regular_file())
                continue;
            total += entry.file_size();
            largest = std::max(largest, entry.file_size());
        }
    }
    ~SiteBuild() {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
    SiteBuild(const SiteBuild &) = delete;
    SiteBuild &operator=(const SiteBuild &) = delete;

    // 2 MB of filler standing in for the reader program.
    std::filesystem::path FillerReader() const {
        std::string filler;
        FillNoise(filler, 2 << 20, 42);
        WriteBytesToFile(filler, work / "reader");
        return work / "reader";
    }

    // Scans the site afresh, then builds it onto `reader`.
    compiler::BuildResult Build(const std::filesystem::path &reader, bool checkLinks,
                                bool searchIndex = true) {
        project = compiler::Project{};
        compiler::ApplyDefaults(project);
        project.files.ChooseProjectFolder(project.record, Site().string());
        project.record.vproject_homefile = "index.html";
        project.record.vSave_dir = (work / "out").string() + "/";
        project.record.Vcompile_file = "python-docs.exe";
        compiler::BuildSettings settings;
        settings.readerProgram = reader;
        settings.storeRoot = work / "store";
        settings.pauseMs = 0;
        settings.checkLinks = checkLinks;
        settings.searchIndex = searchIndex;
        compiler::BuildPipeline pipeline(settings);
        compiler::BuildHooks hooks;
        hooks.confirm = [](const std::string &) { return true; };
        return pipeline.Run(project, hooks);
    }
};

} // namespace ebook::bench
