// How much the process grows while the search pane keeps page text: an eBook
// image of a big site (Debian's rust-doc, 32,819 files, or EBOOK_BENCH_SITE)
// is made in memory, then the pane's warm-up and five searches run over it
// with the pane's 256 MB cache. The growth of the resident size is compared
// with that budget.
#include "bench_support.h"

#include "container/block_buffer.h"
#include "container/block_index.h"
#include "reader/core/page_search.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBudget = std::size_t(256) << 20; // the pane's
const char *const kQueries[] = {"iterator", "\"impl trait\"", "unsafe pointer", "Vec", "async fn"};

fs::path Site() {
    const char *env = std::getenv("EBOOK_BENCH_SITE");
    return env ? fs::path(env) : fs::path("/usr/share/doc/rust-doc/html");
}

// The resident size of this process, in bytes.
double ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) * 1024;
    return 0;
}

struct Book {
    std::string image;
    std::unique_ptr<ebook::BlockIndex> index;
    std::size_t files = 0;
};

Book &TheBook() {
    static Book book = [] {
        Book made;
        ebook::BlockBuffer buffer;
        // A reader program holds the marker text once, before all blocks.
        buffer.bytes() = std::string(4096, '\0') + "#1!#" + std::string(4096, '\0');
        for (const auto &entry : fs::recursive_directory_iterator(Site())) {
            if (!entry.is_regular_file())
                continue;
            buffer.AddFileBlock(fs::relative(entry.path(), Site()).generic_string(), entry.path());
            ++made.files;
        }
        made.image = std::move(buffer.bytes());
        made.index = std::make_unique<ebook::BlockIndex>(made.image);
        return made;
    }();
    return book;
}

double growthMb = 0, keptMb = 0;

void BM_WarmUpAndFiveSearches(benchmark::State &state) {
    const Book &book = TheBook();
    for (auto _ : state) {
        const double before = ResidentBytes();
        ebook::reader::PageTextCache cache(kBudget);
        ebook::reader::WarmPageTextCache(*book.index, cache);
        ebook::reader::SearchOptions options;
        options.cache = &cache;
        std::size_t hits = 0;
        for (const char *query : kQueries)
            hits += ebook::reader::ParallelSearch(*book.index, ebook::reader::SearchQuery(query),
                                                  options)
                        .hits.size();
        growthMb = (ResidentBytes() - before) / (1 << 20);
        keptMb = double(cache.usedBytes()) / (1 << 20);
        state.counters["hits"] = double(hits);
    }
    state.counters["growth_MB"] = growthMb;
    state.counters["kept_MB"] = keptMb;
}
BENCHMARK(BM_WarmUpAndFiveSearches)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (!fs::is_directory(Site())) {
        std::fprintf(stderr, "search_memory_bench: %s is missing (install rust-doc)\n",
                     Site().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("book: %zu files, image %zu MB; kept text %.0f MB, resident growth %.0f MB\n",
                TheBook().files, TheBook().image.size() >> 20, keptMb, growthMb);
    ebook::bench::PrintRatio("resident growth / cache budget (256 MB)",
                             growthMb * (1 << 20) / double(kBudget), "<= 1.1");
    benchmark::Shutdown();
    return 0;
}
