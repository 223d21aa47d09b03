#pragma once
// The all-pages search: every page block (".HTM", ".HTML", ".TXT") of an eBook
// image is decompressed and searched for the query's terms in the text a
// reader sees: decoded from the page's charset, character references of HTML
// pages decoded, letters of every script without regard to case, markup
// included. A page matches when it holds every term; the results are ranked
// by where and how often the terms occur.
#include "container/block_index.h"
#include "container/bytes.h"
#include "reader/core/page_text.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace ebook::reader {

class SearchIndex;

// A query as searched: trimmed, case-folded and cut into terms at blanks; a
// part in double quotes ("..." or “...”) is one term, blanks included.
class SearchQuery {
  public:
    SearchQuery() = default;
    explicit SearchQuery(BytesView text);
    // A query of the given folded terms as they stand.
    static SearchQuery OfTerms(std::vector<std::string> terms);

    const std::vector<std::string> &terms() const { return terms_; }
    // An empty query means "do not search".
    bool empty() const { return terms_.empty(); }

  private:
    std::vector<std::string> terms_;
};

struct SearchHit {
    std::string pageName;       // the block name, upper case, "/" separators
    std::string caption;        // the title, or the page name without one
    std::size_t matches = 0;    // occurrences of the terms in the page's folded text
    std::size_t firstMatch = 0; // byte offset of the first one in that text
    bool titleMatch = false;    // the caption holds every term
    bool html = false;          // an HTML page, not a text file
    bool operator==(const SearchHit &other) const {
        return pageName == other.pageName && caption == other.caption && matches == other.matches &&
               firstMatch == other.firstMatch && titleMatch == other.titleMatch &&
               html == other.html;
    }
};

// The hit of a page read for the query, or nothing when it lacks a term.
bool MatchPage(const PageText &page, const std::string &pageName, const SearchQuery &query,
               SearchHit &hit);
// Ranks hits: HTML pages before other files, then pages whose title holds
// the terms, then by how often the terms occur; ties keep their order.
void RankHits(std::vector<SearchHit> &hits);

// True when the name's extension (from the last ".") is exactly ".HTM",
// ".HTML" or ".TXT".
bool IsSearchablePage(BytesView storedName);

// The searchable pages of an index, in block order (the first block of each
// name; never the reader program's own marker constant).
std::vector<const BlockIndex::Entry *> SearchablePages(const BlockIndex &index);

struct SearchOptions;

struct SearchOutcome {
    std::vector<SearchHit> hits; // ranked
    bool cancelled = false;
    std::string error; // set when a page block did not decompress; hits are
                       // then the ones before that block
};

// Called with each hit in block order; `cancel` stops the search early.
using HitSink = std::function<void(const SearchHit &)>;

// The folded text and caption of pages, kept between the searches of
// one run so that later searches need not decompress again. Holds at most
// `budgetBytes`, counted as allocated (the strings' capacity and the
// allocator's overhead), so the process grows by no more than that; pages
// beyond it are decompressed on every search. One search at a time may use
// it.
class PageTextCache {
  public:
    explicit PageTextCache(std::size_t budgetBytes) : budget_(budgetBytes) {}
    std::size_t usedBytes() const { return used_; }

    struct Page {
        bool kept = false;
        PageText text;
    };
    // Ready for `pageCount` pages of `index`: what was kept of another
    // index is dropped.
    void Prepare(const BlockIndex &index, std::size_t pageCount);
    // The kept text of page i, or null.
    const PageText *Kept(std::size_t i) const;
    // Whether a page read now may still be kept.
    bool HasRoom() const { return used_.load() < budget_; }
    // Keeps page i's text when it fits the budget. Safe from any thread,
    // one call per page.
    void Keep(std::size_t i, PageText &&text);

  private:
    const BlockIndex *index_ = nullptr;
    std::vector<Page> pages_;
    std::size_t budget_;
    std::atomic<std::size_t> used_{0};
};

struct SearchOptions {
    unsigned threads = 0;                      // 0: one per core
    const std::atomic<bool> *cancel = nullptr; // checked between pages and their pieces
    HitSink onHit;                             // optional, called in block order
    PageTextCache *cache = nullptr;            // optional
    bool lowPriority = false;                  // the threads it starts yield to the window
    // The eBook's word index: when it lists the pages of the image, the
    // search reads only the pages it cannot answer (same results).
    const SearchIndex *wordIndex = nullptr;
};

// Scans the image byte by byte for block start markers (skipping the first,
// the reader program's own copy of the marker), on the calling thread.
SearchOutcome SerialSearch(BytesView image, const SearchQuery &query);

// The same search over the blocks of an index, decompressing and matching on
// worker threads. Results, order, and the point where an error stops the
// search are the serial scan's of the indexed image.
SearchOutcome ParallelSearch(const BlockIndex &index, const SearchQuery &query,
                             const SearchOptions &options = {});

// Reads every page into the cache, as far as its budget goes, so that the
// searches that follow match kept text instead of waiting for zlib. Stops
// early on `cancel`; a damaged page ends it quietly (a search reports it).
// With `lowPriority` every thread it uses, the calling one included, yields
// to the rest of the program: call it so from a thread of its own.
void WarmPageTextCache(const BlockIndex &index, PageTextCache &cache,
                       const std::atomic<bool> *cancel = nullptr, bool lowPriority = false);

// The word index of an eBook image's pages, as a build makes it from the
// files. Throws SearchError when a page does not decompress.
Bytes SearchIndexOfImage(const BlockIndex &index);

} // namespace ebook::reader
