// All-pages search over an eBook of the Python 3.11 documentation (Debian's
// python3.11-doc) with a few pages also in GBK: the threaded search against
// the serial scan in the same run, and against `grep -rli` over the same
// pages extracted to a folder. Each is run with an English query and with a
// Chinese one that only the GBK pages hold (grep, matching bytes, finds none
// of them: its count shows what a byte search misses). The searches also run
// with the snippets a reader then sees under the results: those of the first
// screen of the ranked results, and those of every result.
#include "bench_support.h"
#include "python_doc_book.h"

#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index.h"
#include "reader/core/search_snippet.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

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

// The query of a run (its first argument): 0 English, 1 Chinese.
std::string QueryTextOf(const benchmark::State &state) {
    return state.range(0) == 0 ? kQuery : ebook::bench::kChineseQuery;
}
ebook::reader::SearchQuery QueryOf(const benchmark::State &state) {
    return ebook::reader::SearchQuery(QueryTextOf(state));
}

// The snippets made after a search (a run's second argument): none, the
// first screen of results, two screens, or every result. The window thread
// makes a row's snippet when the row is first drawn. A row is four lines
// (about 78 pixels); in a window maximized on a 1080-pixel screen the list
// is about 900 pixels high: 12 rows (the reader's default window shows 4).
constexpr std::int64_t kNoSnippet = 0, kFirstScreen = 12, kTwoScreens = 25, kEverySnippet = -1;

// Makes the snippets of the run's rows of `outcome`, as the pane does for
// the rows it draws; gives the number of results.
std::size_t WithSnippets(const benchmark::State &state,
                         const ebook::reader::SearchOutcome &outcome) {
    const std::vector<std::string> words = ebook::reader::MarkedWords(QueryTextOf(state));
    const std::size_t rows =
        state.range(1) == kEverySnippet ? outcome.hits.size() : std::size_t(state.range(1));
    std::size_t marks = 0;
    for (std::size_t i = 0; i < std::min(rows, outcome.hits.size()); ++i)
        marks += ebook::reader::PageSnippet(*TheBook().index, outcome.hits[i].pageName, words)
                     .marks.size();
    benchmark::DoNotOptimize(marks);
    return outcome.hits.size();
}

// Both queries, each without snippets, with those of one or two screens and
// with every result's.
void SearchRuns(benchmark::internal::Benchmark *bench) {
    for (const std::int64_t query : {0, 1})
        for (const std::int64_t rows : {kNoSnippet, kFirstScreen, kTwoScreens, kEverySnippet})
            bench->Args({query, rows});
    bench->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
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
    Measure(state,
            [&] { return WithSnippets(state, ebook::reader::SerialSearch(book.image, query)); });
}
BENCHMARK(BM_SerialScan)->Apply(SearchRuns);

// The threaded search with `options`, then the run's snippets.
void MeasureThreaded(benchmark::State &state, const ebook::reader::SearchOptions &options) {
    const ebook::reader::SearchQuery query = QueryOf(state);
    Measure(state, [&] {
        return WithSnippets(state, ebook::reader::ParallelSearch(*TheBook().index, query, options));
    });
}

void BM_ThreadedSearch(benchmark::State &state) {
    MeasureThreaded(state, {});
    state.counters["threads"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_ThreadedSearch)->Apply(SearchRuns);

// Searches after the pane's warm-up (it starts when the pane opens, while the
// query is typed) and every later search of a run: the pages' text is kept
// (grep's files are in the page cache likewise).
void BM_ThreadedSearchRepeated(benchmark::State &state) {
    ebook::reader::PageTextCache cache(std::size_t(256) << 20);
    ebook::reader::SearchOptions options;
    options.cache = &cache;
    ebook::reader::WarmPageTextCache(*TheBook().index, cache);
    MeasureThreaded(state, options);
    state.counters["kept_MB"] = double(cache.usedBytes()) / (1 << 20);
}
BENCHMARK(BM_ThreadedSearchRepeated)->Apply(SearchRuns);

// Searches answered by the eBook's word index, which reads no page for
// word queries: the snippets then read the only pages read.
void BM_IndexedSearch(benchmark::State &state) {
    static const std::optional<ebook::reader::SearchIndex> words =
        ebook::reader::SearchIndex::Read(ebook::reader::SearchIndexOfImage(*TheBook().index));
    ebook::reader::SearchOptions options;
    options.wordIndex = words ? &*words : nullptr;
    MeasureThreaded(state, options);
}
BENCHMARK(BM_IndexedSearch)->Apply(SearchRuns);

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
// arguments ("BM_SerialScan/1/25"); with repetitions, their medians.
class CounterReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // The median comes after the repetitions it sums up.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred)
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
        // The runs without snippets, with the first screen's, with every one.
        const auto key = [&](const char *function, const char *rows, const char *value) {
            return std::string(function) + "/" + arg + (*rows ? "/" : "") + rows + "/" + value;
        };
        std::printf("%s query: pages found by the search %.0f, by grep -rli %.0f\n", q.c_str(),
                    reporter.Value(key("BM_ThreadedSearch", "0", "pages_found")),
                    reporter.Value(key("BM_GrepExtracted", "", "pages_found")));
        for (const char *rows : {"0", "12"}) {
            const std::string with = std::string(rows) == "0" ? "" : " (first screen's snippets)";
            reporter.Ratio(q + ": serial scan / threaded search" + with,
                           key("BM_SerialScan", rows, "real_ms"),
                           key("BM_ThreadedSearch", rows, "real_ms"), ">= 1.7 on 2 cores");
            reporter.Ratio(q + ": grep -rli / first threaded search" + with,
                           key("BM_GrepExtracted", "", "real_ms"),
                           key("BM_ThreadedSearch", rows, "real_ms"), ">= 1.0");
            reporter.Ratio(q + ": grep -rli / threaded search after warm-up" + with,
                           key("BM_GrepExtracted", "", "real_ms"),
                           key("BM_ThreadedSearchRepeated", rows, "real_ms"), ">= 1.0");
        }
        reporter.Ratio(q + ": serial CPU / threaded CPU (all threads)",
                       key("BM_SerialScan", "0", "process_cpu_ms"),
                       key("BM_ThreadedSearch", "0", "process_cpu_ms"), "about 1: no extra work");
        // With snippets / without, in wall time (what the reader waits) and
        // in the CPU time of all threads (what other load disturbs less).
        for (const char *function : {"BM_SerialScan", "BM_ThreadedSearch",
                                     "BM_ThreadedSearchRepeated", "BM_IndexedSearch"}) {
            for (const auto &[rows, what, goal] :
                 {std::tuple("12", "first screen's", "<= 1.2"),
                  std::tuple("25", "two screens'", "none"),
                  std::tuple("-1", "every result's", "none: rows are drawn a screen at a time")}) {
                const std::string name = q + ": " + function + " with " + what + " snippets";
                reporter.Ratio(name + " / without", key(function, rows, "real_ms"),
                               key(function, "0", "real_ms"), goal);
                reporter.Ratio(name + " / without (CPU)", key(function, rows, "process_cpu_ms"),
                               key(function, "0", "process_cpu_ms"), goal);
            }
        }
    }
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    if (!TheBook().root.empty())
        fs::remove_all(TheBook().root);
    benchmark::Shutdown();
    return 0;
}
