// All-pages search over an eBook of the Python 3.11 documentation (Debian's
// python3.11-doc): the threaded search against the serial scan in the same
// run, and against `grep -rli` over the same pages extracted to a folder.
#include "bench_support.h"

#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/block_name.h"
#include "container/ebook_layout.h"
#include "reader/core/page_search.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path kSite = "/usr/share/doc/python3.11/html";
const std::string kQuery = "generator";

struct Book {
    std::string image;
    std::unique_ptr<ebook::BlockIndex> index;
    fs::path root;      // private temporary folder of the run
    fs::path extracted; // the eBook's files below it, as folder mode writes them
    std::size_t pageBytes = 0;
};

Book &TheBook() {
    static Book book = [] {
        Book made;
        ebook::BlockBuffer buffer;
        // A reader program holds the marker text once, before all blocks.
        buffer.bytes() = std::string(4096, '\0') + "#1!#" + std::string(4096, '\0');
        for (const auto &entry : fs::recursive_directory_iterator(kSite)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = fs::relative(entry.path(), kSite).generic_string();
            buffer.AddFileBlock(name, entry.path());
            if (ebook::reader::IsSearchablePage(ebook::FoldName(name)))
                made.pageBytes += entry.file_size();
        }
        made.image = std::move(buffer.bytes());
        made.index = std::make_unique<ebook::BlockIndex>(made.image);
        made.root = ebook::MakeFreshTempFolder();
        made.extracted = fs::path(ebook::ExtractFileBlocks(*made.index, made.root)).parent_path();
        return made;
    }();
    return book;
}

// CPU time of the whole process (all threads), in milliseconds: with other
// work on the machine, elapsed time understates what the threads save.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs `search` for every iteration and reports its process CPU time.
template <typename Search> void Measure(benchmark::State &state, const Search &search) {
    const Book &book = TheBook();
    std::size_t hits = 0;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state)
        hits = search();
    state.counters["pages_found"] = double(hits);
    state.counters["process_cpu_ms"] =
        (ProcessCpuMs() - cpuBefore) /
        double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * book.pageBytes));
}

void BM_SerialScan(benchmark::State &state) {
    const Book &book = TheBook();
    Measure(state, [&] { return ebook::reader::SerialSearch(book.image, kQuery).hits.size(); });
}
BENCHMARK(BM_SerialScan)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_ThreadedSearch(benchmark::State &state) {
    const Book &book = TheBook();
    ebook::reader::SearchOptions options;
    options.threads = unsigned(state.range(0));
    Measure(state, [&] {
        return ebook::reader::ParallelSearch(*book.index, kQuery, options).hits.size();
    });
    state.counters["threads"] =
        double(options.threads ? options.threads : std::thread::hardware_concurrency());
}
BENCHMARK(BM_ThreadedSearch)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Searches after the pane's warm-up (it starts when the pane opens, while the
// query is typed) and every later search of a run: the pages' text is kept
// (grep's files are in the page cache likewise).
void BM_ThreadedSearchRepeated(benchmark::State &state) {
    const Book &book = TheBook();
    ebook::reader::PageTextCache cache(std::size_t(256) << 20);
    ebook::reader::SearchOptions options;
    options.cache = &cache;
    ebook::reader::WarmPageTextCache(*book.index, cache);
    Measure(state, [&] {
        return ebook::reader::ParallelSearch(*book.index, kQuery, options).hits.size();
    });
    state.counters["kept_MB"] = double(cache.usedBytes()) / (1 << 20);
}
BENCHMARK(BM_ThreadedSearchRepeated)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_GrepExtracted(benchmark::State &state) {
    const Book &book = TheBook();
    // The same files and the same case rule (A-Z only) as the reader's search.
    const std::string command = "LC_ALL=C grep -rli --include='*.HTM' --include='*.HTML' "
                                "--include='*.TXT' '" +
                                kQuery + "' '" + book.extracted.string() + "' | wc -l > '" +
                                (book.root / "grep-count").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("grep failed");
    std::ifstream count(book.root / "grep-count");
    double found = 0;
    count >> found;
    state.counters["pages_found"] = found;
    state.SetBytesProcessed(std::int64_t(state.iterations() * book.pageBytes));
}
BENCHMARK(BM_GrepExtracted)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Remembers the counters of each run besides its time.
class CounterReporter : public ebook::bench::RecordingReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            for (const auto &[name, counter] : run.counters)
                counters_[run.run_name.function_name + "/" + name] = counter.value;
        RecordingReporter::ReportRuns(runs);
    }
    double Counter(const std::string &function, const std::string &name) const {
        const auto it = counters_.find(function + "/" + name);
        return it == counters_.end() ? 0.0 : it->second;
    }

  private:
    std::map<std::string, double> counters_;
};

} // namespace

int main(int argc, char **argv) {
    if (!fs::is_directory(kSite)) {
        std::fprintf(stderr, "search_bench: %s is missing (install python3.11-doc)\n",
                     kSite.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using Clock = ebook::bench::RecordingReporter::Clock;
    reporter.PrintTimeRatio("serial scan time / threaded search time", "BM_SerialScan",
                            "BM_ThreadedSearch", ">= 1.7 on 2 cores", Clock::Real);
    if (const double serial = reporter.Counter("BM_SerialScan", "process_cpu_ms"),
        threaded = reporter.Counter("BM_ThreadedSearch", "process_cpu_ms");
        serial > 0 && threaded > 0)
        ebook::bench::PrintRatio("serial scan CPU / threaded search CPU (all threads)",
                                 serial / threaded, "> 1: less work, before any parallelism");
    reporter.PrintTimeRatio("grep -rli time / first threaded search time", "BM_GrepExtracted",
                            "BM_ThreadedSearch", ">= 1.0", Clock::Real);
    reporter.PrintTimeRatio("grep -rli time / threaded search after warm-up", "BM_GrepExtracted",
                            "BM_ThreadedSearchRepeated", ">= 1.0", Clock::Real);
    if (!TheBook().root.empty())
        fs::remove_all(TheBook().root);
    benchmark::Shutdown();
    return 0;
}
