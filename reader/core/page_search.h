#pragma once
// The all-pages search: every page block (".HTM", ".HTML", ".TXT") of an eBook
// image is decompressed and searched for the query in the text a reader sees:
// decoded from the page's charset, character references of HTML pages
// decoded, letters of every script without regard to case, markup included.
// Results come in block order, one per page, captioned by the page's title.
#include "container/block_index.h"
#include "container/bytes.h"
#include "reader/core/page_text.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace ebook::reader {

struct SearchHit {
    std::string pageName; // the block name, upper case, "/" separators
    std::string caption;  // the title, or the page name without one
    bool operator==(const SearchHit &other) const {
        return pageName == other.pageName && caption == other.caption;
    }
};

// The query (UTF-8) as searched: trimmed of blanks and case-folded; empty
// means "do not search".
std::string SearchQuery(BytesView text);
// True when the name's extension (from the last ".") is exactly ".HTM",
// ".HTML" or ".TXT".
bool IsSearchablePage(BytesView storedName);

struct SearchOptions;

struct SearchOutcome {
    std::vector<SearchHit> hits;
    bool cancelled = false;
    std::string error; // set when a page block did not decompress; hits are
                       // then the ones before that block
};

// Called with each hit in result order; `cancel` stops the search early.
using HitSink = std::function<void(const SearchHit &)>;

// The folded text and caption of pages, kept between the searches of
// one run so that later searches need not decompress again. Holds at most
// `budgetBytes` of text; pages beyond it are decompressed on every search.
// One search at a time may use it.
class PageTextCache {
  public:
    explicit PageTextCache(std::size_t budgetBytes) : budget_(budgetBytes) {}
    std::size_t usedBytes() const { return used_; }

  private:
    friend SearchOutcome ParallelSearch(const BlockIndex &, const std::string &,
                                        const SearchOptions &);
    struct Page {
        bool kept = false;
        PageText text;
    };
    const BlockIndex *index_ = nullptr;
    std::vector<Page> pages_;
    std::size_t budget_;
    std::atomic<std::size_t> used_{0};
};

struct SearchOptions {
    unsigned threads = 0;                      // 0: one per core
    const std::atomic<bool> *cancel = nullptr; // checked between pages and their pieces
    HitSink onHit;                             // optional, called in order
    PageTextCache *cache = nullptr;            // optional
    bool lowPriority = false;                  // the threads it starts yield to the window
};

// Scans the image byte by byte for block start markers (skipping the first,
// the reader program's own copy of the marker), on the calling thread.
SearchOutcome SerialSearch(BytesView image, const std::string &query);

// The same search over the blocks of an index, decompressing and matching on
// worker threads. Results, order, and the point where an error stops the
// search are the serial scan's of the indexed image.
SearchOutcome ParallelSearch(const BlockIndex &index, const std::string &query,
                             const SearchOptions &options = {});

// Reads every page into the cache, as far as its budget goes, so that the
// searches that follow match kept text instead of waiting for zlib. Stops
// early on `cancel`; a damaged page ends it quietly (a search reports it).
// With `lowPriority` every thread it uses, the calling one included, yields
// to the rest of the program: call it so from a thread of its own.
void WarmPageTextCache(const BlockIndex &index, PageTextCache &cache,
                       const std::atomic<bool> *cancel = nullptr, bool lowPriority = false);

} // namespace ebook::reader
