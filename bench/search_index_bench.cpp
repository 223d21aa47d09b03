// The word index of a big book against the scan: a real site (Debian's
// rust-doc, 32,819 files, or EBOOK_BENCH_SITE) is built twice with the
// compile pipeline, with and without the index, and the eBook built with it
// is searched for a table of queries, from the index and by reading every
// page (nothing kept: each query as the first one of a run), and by
// `grep -rli` over the site folder. Prints the query times at the 50th and
// 95th percentile, the index's share of the eBook, the build times, and
// whether index and scan gave the same results for every query.
#include "site_build.h"

#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "container/file_io.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char *const kQueries[] = {
    "iterator",        "vec",          "unsafe pointer",   "\"impl trait\"", "async fn",
    "hashmap",         "borrow",       "lifetime elision", "std::io",        "panic",
    "from_utf8",       "thread spawn", "closure",          "trait object",   "deref",
    "zero_cost_thing", "box<dyn",      "mutex guard",      "slice",          "ownership",
};
const char *const kGrepQueries[] = {"iterator", "hashmap", "from_utf8", "closure", "panic"};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// Builds the site and returns the time taken; `output` is the eBook written.
double TimedBuild(ebook::bench::SiteBuild &site, const fs::path &reader, bool index,
                  fs::path &output) {
    const auto start = Clock::now();
    const auto result = site.Build(reader, false, index);
    if (result.outcome != ebook::compiler::BuildOutcome::Built) {
        std::fprintf(stderr, "build failed: %s\n", result.error.c_str());
        std::exit(1);
    }
    output = result.output;
    return Milliseconds(Clock::now() - start);
}

} // namespace

int main() {
    if (!getenv("EBOOK_BENCH_SITE"))
        setenv("EBOOK_BENCH_SITE", "/usr/share/doc/rust-doc/html", 1);
    if (!ebook::bench::SiteIsThere("search_index_bench"))
        return 1;
    ebook::bench::SiteBuild site("search-index-bench");
    const fs::path reader = site.FillerReader();
    // In turns, so that other load on the machine falls on both alike.
    std::vector<double> with, without;
    fs::path ebook;
    for (int round = 0; round < 2; ++round) {
        without.push_back(TimedBuild(site, reader, false, ebook));
        with.push_back(TimedBuild(site, reader, true, ebook));
    }
    const ebook::Bytes image = ebook::ReadFileBytes(ebook);
    const ebook::BlockIndex blocks(image);
    const std::size_t indexBytes = blocks.Find(ebook::blocks::SearchIndex).size();
    // As the readers take it: once, checked against the book's pages.
    const auto words = ebook::reader::SearchIndex::OfBook(blocks);
    if (!words) {
        std::fprintf(stderr, "the eBook holds no whole index\n");
        return 1;
    }
    std::vector<double> indexed, scanned, grepped;
    bool identical = true;
    for (const char *text : kQueries) {
        const ebook::reader::SearchQuery query(text);
        ebook::reader::SearchOptions options;
        options.wordIndex = &*words;
        auto start = Clock::now();
        const auto fromIndex = ebook::reader::ParallelSearch(blocks, query, options);
        indexed.push_back(Milliseconds(Clock::now() - start));
        start = Clock::now();
        const auto fromScan = ebook::reader::ParallelSearch(blocks, query);
        scanned.push_back(Milliseconds(Clock::now() - start));
        identical = identical && fromIndex.hits == fromScan.hits;
        std::printf("%-20s %6zu pages  index %8.1f ms  scan %8.1f ms%s\n", text,
                    fromScan.hits.size(), indexed.back(), scanned.back(),
                    fromIndex.hits == fromScan.hits ? "" : "  DIFFERENT");
    }
    for (const char *text : kGrepQueries) {
        const std::string command = "LC_ALL=C grep -rli '" + std::string(text) + "' '" +
                                    ebook::bench::Site().string() + "' > /dev/null";
        const auto start = Clock::now();
        if (std::system(command.c_str()) < 0)
            return 1;
        grepped.push_back(Milliseconds(Clock::now() - start));
    }
    std::printf("site %s: eBook %.1f MB, index block %.1f MB\n", ebook::bench::Site().c_str(),
                double(image.size()) / 1e6, double(indexBytes) / 1e6);
    std::printf("build without index %.0f / %.0f ms, with index %.0f / %.0f ms\n", without[0],
                without[1], with[0], with[1]);
    std::printf("query ms p50 / p95: index %.1f / %.1f, scan %.1f / %.1f, grep -rli %.1f / %.1f\n",
                Percentile(indexed, 0.5), Percentile(indexed, 0.95), Percentile(scanned, 0.5),
                Percentile(scanned, 0.95), Percentile(grepped, 0.5), Percentile(grepped, 0.95));
    std::printf("results identical to the scan for all %zu queries: %s\n", std::size(kQueries),
                identical ? "yes" : "NO");
    ebook::bench::PrintRatio("query p95 from the index, ms / 50 ms",
                             Percentile(indexed, 0.95) / 50.0, "<= 1");
    ebook::bench::PrintRatio("index block / eBook size", double(indexBytes) / double(image.size()),
                             "<= 0.15");
    ebook::bench::PrintRatio("build time with index / without",
                             (with[0] + with[1]) / (without[0] + without[1]), "<= 1.25");
    return identical ? 0 : 1;
}
