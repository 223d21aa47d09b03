// All-pages search over an eBook of the Python 3.11 documentation (Debian's
// python3.11-doc) with a few pages also in GBK: the threaded search against
// the serial scan in the same run, and against `grep -rli` over the same
// pages extracted to a folder. Each is run with an English query and with a
// Chinese one that only the GBK pages hold (grep, matching bytes, finds none
// of them: its count shows what a byte search misses).
#include "bench_support.h"
#include "python_doc_book.h"

#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "reader/core/page_search.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kQuery = "generator";

struct Book {
    std::string image;
    std::unique_ptr<ebook::BlockIndex> index;
    fs::path root;      // private temporary folder of the run
    fs::path extracted; // the eBook's files below it, as folder mode writes them
    std::size_t pageBytes = 0;
    std::size_t gbkPages = 0;
};

Book &TheBook() {
    static Book book = [] {
        Book made;
        made.root = ebook::MakeFreshTempFolder();
        ebook::bench::PythonDocBook doc = ebook::bench::MakePythonDocBook(made.root);
        made.image = std::move(doc.image);
        made.pageBytes = doc.pageBytes;
        made.gbkPages = doc.gbkPages;
        made.index = std::make_unique<ebook::BlockIndex>(made.image);
        made.extracted = fs::path(ebook::ExtractFileBlocks(*made.index, made.root)).parent_path();
        return made;
    }();
    return book;
}

// The query of a run: 0 English, 1 Chinese.
ebook::reader::SearchQuery QueryOf(const benchmark::State &state) {
    return ebook::reader::SearchQuery(state.range(0) == 0 ? kQuery : ebook::bench::kChineseQuery);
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
    const ebook::reader::SearchQuery query = QueryOf(state);
    Measure(state, [&] { return ebook::reader::SerialSearch(book.image, query).hits.size(); });
}
BENCHMARK(BM_SerialScan)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

void BM_ThreadedSearch(benchmark::State &state) {
    const Book &book = TheBook();
    const ebook::reader::SearchQuery query = QueryOf(state);
    ebook::reader::SearchOptions options;
    Measure(state,
            [&] { return ebook::reader::ParallelSearch(*book.index, query, options).hits.size(); });
    state.counters["threads"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_ThreadedSearch)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// Searches after the pane's warm-up (it starts when the pane opens, while the
// query is typed) and every later search of a run: the pages' text is kept
// (grep's files are in the page cache likewise).
void BM_ThreadedSearchRepeated(benchmark::State &state) {
    const Book &book = TheBook();
    const ebook::reader::SearchQuery query = QueryOf(state);
    ebook::reader::PageTextCache cache(std::size_t(256) << 20);
    ebook::reader::SearchOptions options;
    options.cache = &cache;
    ebook::reader::WarmPageTextCache(*book.index, cache);
    Measure(state,
            [&] { return ebook::reader::ParallelSearch(*book.index, query, options).hits.size(); });
    state.counters["kept_MB"] = double(cache.usedBytes()) / (1 << 20);
}
BENCHMARK(BM_ThreadedSearchRepeated)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

void BM_GrepExtracted(benchmark::State &state) {
    const Book &book = TheBook();
    // The same files; grep folds case by the C locale's rule (A-Z), matches
    // bytes, decodes no charset and no character reference.
    const std::string query = state.range(0) == 0 ? kQuery : ebook::bench::kChineseQuery;
    const std::string command = "LC_ALL=C grep -rli --include='*.HTM' --include='*.HTML' "
                                "--include='*.TXT' '" +
                                query + "' '" + book.extracted.string() + "' | wc -l > '" +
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
BENCHMARK(BM_GrepExtracted)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// Remembers the real time and the counters of each run, by function and
// query ("BM_SerialScan/1").
class CounterReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            values_[key + "/real_ms"] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            for (const auto &[name, counter] : run.counters)
                values_[key + "/" + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Value(const std::string &key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? 0.0 : it->second;
    }
    // Prints a / b when both ran.
    void Ratio(const std::string &what, const std::string &a, const std::string &b,
               const char *goal) const {
        if (Value(a) > 0 && Value(b) > 0)
            ebook::bench::PrintRatio(what.c_str(), Value(a) / Value(b), goal);
    }

  private:
    std::map<std::string, double> values_;
};

} // namespace

int main(int argc, char **argv) {
    if (!fs::is_directory(ebook::bench::kPythonDocSite)) {
        std::fprintf(stderr, "search_bench: %s is missing (install python3.11-doc)\n",
                     ebook::bench::kPythonDocSite.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("book: %zu MB of pages, %zu of them in GBK\n", TheBook().pageBytes >> 20,
                TheBook().gbkPages);
    for (const char *arg : {"0", "1"}) {
        const std::string q = std::string(arg) == "0" ? "English" : "Chinese";
        const auto key = [&](const char *function, const char *value) {
            return std::string(function) + "/" + arg + "/" + value;
        };
        std::printf("%s query: pages found by the search %.0f, by grep -rli %.0f\n", q.c_str(),
                    reporter.Value(key("BM_ThreadedSearch", "pages_found")),
                    reporter.Value(key("BM_GrepExtracted", "pages_found")));
        reporter.Ratio(q + ": serial scan time / threaded search time",
                       key("BM_SerialScan", "real_ms"), key("BM_ThreadedSearch", "real_ms"),
                       ">= 1.7 on 2 cores");
        reporter.Ratio(q + ": serial CPU / threaded CPU (all threads)",
                       key("BM_SerialScan", "process_cpu_ms"),
                       key("BM_ThreadedSearch", "process_cpu_ms"), "about 1: no extra work");
        reporter.Ratio(q + ": grep -rli time / first threaded search time",
                       key("BM_GrepExtracted", "real_ms"), key("BM_ThreadedSearch", "real_ms"),
                       ">= 1.0");
        reporter.Ratio(q + ": grep -rli time / threaded search after warm-up",
                       key("BM_GrepExtracted", "real_ms"),
                       key("BM_ThreadedSearchRepeated", "real_ms"), ">= 1.0");
    }
    if (!TheBook().root.empty())
        fs::remove_all(TheBook().root);
    benchmark::Shutdown();
    return 0;
}
