// What the snippets under the search results cost, on an eBook of the Python
// 3.11 documentation (Debian's python3.11-doc): the threaded search alone,
// the search and the snippets of the first 25 results (more than the pane
// shows at once: a row's snippet is made when the row is first drawn), and
// the search and the snippets of every result.
#include "bench_support.h"
#include "python_doc_book.h"

#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "reader/core/page_search.h"
#include "reader/core/search_snippet.h"

#include <algorithm>
#include <memory>

namespace {

namespace fs = std::filesystem;

const std::string kQuery = "generator";

struct Book {
    std::string image;
    std::unique_ptr<ebook::BlockIndex> index;
};

const Book &TheBook() {
    static Book book = [] {
        Book made;
        const fs::path root = ebook::MakeFreshTempFolder();
        made.image = ebook::bench::MakePythonDocBook(root).image;
        made.index = std::make_unique<ebook::BlockIndex>(made.image);
        fs::remove_all(root);
        return made;
    }();
    return book;
}

// The search, then the snippets of the first `rows` results.
void SearchAndSnippets(benchmark::State &state, std::size_t rows) {
    const Book &book = TheBook();
    const ebook::reader::SearchQuery query(kQuery);
    const std::vector<std::string> words = ebook::reader::MarkedWords(kQuery);
    std::size_t hits = 0, marked = 0;
    for (auto _ : state) {
        const auto outcome = ebook::reader::ParallelSearch(*book.index, query);
        hits = outcome.hits.size();
        marked = 0;
        for (std::size_t i = 0; i < std::min(rows, hits); ++i)
            marked += ebook::reader::PageSnippet(*book.index, outcome.hits[i].pageName, words)
                          .marks.size();
    }
    state.counters["pages_found"] = double(hits);
    state.counters["marks"] = double(marked);
}

void BM_SearchOnly(benchmark::State &state) {
    SearchAndSnippets(state, 0);
}
void BM_SearchAndFirstSnippets(benchmark::State &state) {
    SearchAndSnippets(state, 25);
}
void BM_SearchAndEverySnippet(benchmark::State &state) {
    SearchAndSnippets(state, ~std::size_t(0));
}
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SearchAndFirstSnippets)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SearchAndEverySnippet)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (!fs::is_directory(ebook::bench::kPythonDocSite)) {
        std::fprintf(stderr, "search_snippet_bench: %s is missing (install python3.11-doc)\n",
                     ebook::bench::kPythonDocSite.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using Clock = ebook::bench::RecordingReporter::Clock;
    reporter.PrintTimeRatio("search with the first 25 snippets / search alone",
                            "BM_SearchAndFirstSnippets", "BM_SearchOnly", "<= 1.2", Clock::Real);
    reporter.PrintTimeRatio("search with every snippet / search alone", "BM_SearchAndEverySnippet",
                            "BM_SearchOnly", "none: rows are drawn a screen at a time",
                            Clock::Real);
    return 0;
}
