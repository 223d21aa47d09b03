#include "reader/core/page_search.h"

#include "container/block_name.h"
#include "platform/ascii.h"
#include "platform/thread_group.h"
#include "platform/thread_priority.h"
#include "platform/worker_pool.h"
#include "reader/core/case_fold.h"
#include "reader/core/search_index.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace ebook::reader {
namespace {

// A page whose reading was cancelled half-way.
struct Stopped {};

// Where a quoted term starts and ends: ASCII quotes, and the curved ones
// that Chinese input methods type.
constexpr BytesView kQuotes[] = {"\"", "\xE2\x80\x9C", "\xE2\x80\x9D"};

std::size_t QuoteAt(BytesView text, std::size_t at) {
    for (BytesView quote : kQuotes)
        if (text.substr(at, quote.size()) == quote)
            return quote.size();
    return 0;
}

void AddTerm(BytesView term, std::vector<std::string> &terms) {
    term = platform::TrimBlanks(term);
    if (!term.empty() && std::find(terms.begin(), terms.end(), term) == terms.end())
        terms.emplace_back(term);
}

// How often `term` occurs in `text` (not overlapping itself), and where first.
std::size_t CountOf(const std::string &text, const std::string &term, std::size_t &first) {
    std::size_t count = 0;
    for (std::size_t at = text.find(term); at != std::string::npos;
         at = text.find(term, at + term.size())) {
        if (count++ == 0)
            first = at;
    }
    return count;
}

// The size the allocator hands out for a string's text, its header included.
std::size_t AllocatedSize(const std::string &text) {
    if (text.capacity() < 16)
        return 0; // held inside the string itself
    return (text.capacity() + 1 + 15) / 16 * 16 + 16;
}

// Whether the caption, as folded, holds every term.
bool TitleHolds(BytesView caption, const SearchQuery &query) {
    const std::string folded = CaseFold(caption);
    for (const std::string &term : query.terms())
        if (folded.find(term) == std::string::npos)
            return false;
    return !query.empty();
}

} // namespace

SearchQuery::SearchQuery(BytesView text) {
    const std::string folded = CaseFold(platform::TrimBlanks(text));
    const BytesView view(folded);
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < view.size();) {
        const std::size_t quote = QuoteAt(view, at);
        const bool blank = static_cast<unsigned char>(view[at]) <= ' ';
        if (quote || (blank && !quoted)) {
            AddTerm(view.substr(start, at - start), terms_);
            if (quote)
                quoted = !quoted;
            at += quote ? quote : 1;
            start = at;
        } else {
            ++at;
        }
    }
    AddTerm(view.substr(start), terms_);
}

SearchQuery SearchQuery::OfTerms(std::vector<std::string> terms) {
    SearchQuery query;
    query.terms_ = std::move(terms);
    return query;
}

bool MatchPage(const PageText &page, const std::string &pageName, const SearchQuery &query,
               SearchHit &hit) {
    hit = SearchHit{};
    hit.firstMatch = page.folded.size();
    for (const std::string &term : query.terms()) {
        std::size_t first = 0;
        const std::size_t count = CountOf(page.folded, term, first);
        if (count == 0)
            return false;
        hit.matches += count;
        hit.firstMatch = std::min(hit.firstMatch, first);
    }
    hit.titleMatch = TitleHolds(page.caption, query);
    hit.pageName = pageName;
    hit.caption = page.caption;
    hit.html = IsHtmlPageName(pageName);
    return true;
}

void RankHits(std::vector<SearchHit> &hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit &a, const SearchHit &b) {
        if (a.html != b.html)
            return a.html;
        if (a.titleMatch != b.titleMatch)
            return a.titleMatch;
        return a.matches > b.matches;
    });
}

bool IsSearchablePage(BytesView storedName) {
    const std::size_t dot = storedName.rfind('.');
    if (dot == BytesView::npos)
        return false;
    const BytesView extension = storedName.substr(dot);
    return extension == ".HTM" || extension == ".HTML" || extension == ".TXT";
}

void PageTextCache::Prepare(const BlockIndex &index, std::size_t pageCount) {
    if (index_ == &index && pages_.size() == pageCount)
        return;
    index_ = &index;
    pages_.clear();
    pages_.shrink_to_fit();
    pages_.resize(pageCount);
    used_ = 0;
}

const PageText *PageTextCache::Kept(std::size_t i) const {
    return pages_[i].kept ? &pages_[i].text : nullptr;
}

void PageTextCache::Keep(std::size_t i, PageText &&text) {
    // Kept at its exact size: the reading grew it piece by piece.
    text.folded.shrink_to_fit();
    text.caption.shrink_to_fit();
    const std::size_t size = AllocatedSize(text.folded) + AllocatedSize(text.caption);
    if (used_.fetch_add(size) + size <= budget_) {
        pages_[i].text = std::move(text);
        pages_[i].kept = true;
    } else {
        used_.fetch_sub(size);
    }
}

std::vector<const BlockIndex::Entry *> SearchablePages(const BlockIndex &index) {
    const BytesView image = index.image();
    std::vector<const BlockIndex::Entry *> pages;
    for (const BlockIndex::Entry &entry : index.entries()) {
        const BytesView stored = platform::TrimBlanks(entry.storedName);
        if (IsSearchablePage(stored))
            pages.push_back(&entry);
    }
    // The first start marker of the image is the reader's own constant, never
    // a block, even when a name happens to follow it.
    if (!pages.empty()) {
        const std::size_t namePos = std::size_t(pages.front()->storedName.data() - image.data());
        if (namePos >= kStartMarker.size() &&
            image.rfind(kStartMarker, namePos - kStartMarker.size()) == image.find(kStartMarker))
            pages.erase(pages.begin());
    }
    return pages;
}

namespace {

// The threaded search: workers take pages in block order and settle their
// slots; the finished prefix of the slots is handed on in order.
class ThreadedSearch {
  public:
    ThreadedSearch(const BlockIndex &index, const SearchQuery &query, const SearchOptions &options)
        : index_(index), query_(query), options_(options) {}

    SearchOutcome Run();

  private:
    enum class State : unsigned char { Pending, Miss, Hit, Error };
    struct Slot {
        State state = State::Pending;
        SearchHit hit;
        std::string error;
    };

    bool cancelled() const {
        return options_.cancel && options_.cancel->load(std::memory_order_relaxed);
    }
    void FindPages();
    bool AnswerFromIndex();
    void Work();
    Slot SearchPage(std::size_t i);
    bool Match(std::size_t i, const std::string &pageName, SearchHit &hit);
    void Settle(std::size_t i, Slot &&slot);

    const BlockIndex &index_;
    const SearchQuery &query_;
    const SearchOptions &options_;
    // Found when first needed: an index read from this very book answers
    // word terms without them.
    std::vector<const BlockIndex::Entry *> pages_;
    bool pagesFound_ = false;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> firstError_{0};
    std::atomic<bool> stopped_{false};
    platform::Mutex flushMutex_;
    std::size_t flushed_ = 0;
    SearchOutcome outcome_;
    std::vector<bool> toRead_; // pages the scan must read; empty: every one
};

SearchOutcome ThreadedSearch::Run() {
    if (query_.empty())
        return {};
    if (AnswerFromIndex()) {
        RankHits(outcome_.hits);
        return std::move(outcome_);
    }
    FindPages();
    slots_.resize(pages_.size());
    firstError_ = pages_.size();
    if (options_.cache)
        options_.cache->Prepare(index_, pages_.size());
    platform::WorkerOptions workers;
    workers.workers = platform::WorkerCount(options_.threads, pages_.size());
    workers.lowPriority = options_.lowPriority;
    platform::RunWorkers(workers, [this](unsigned) { Work(); });
    outcome_.cancelled = cancelled() && flushed_ < slots_.size();
    RankHits(outcome_.hits);
    return std::move(outcome_);
}

void ThreadedSearch::FindPages() {
    if (!pagesFound_)
        pages_ = SearchablePages(index_);
    pagesFound_ = true;
}

// Word terms are answered by the index alone; with other terms it leaves
// the pages to read. False when the scan must read them all.
bool ThreadedSearch::AnswerFromIndex() {
    if (!options_.wordIndex)
        return false;
    const SearchIndex &words = *options_.wordIndex;
    if (!words.IsOf(index_)) {
        FindPages();
        if (!words.Lists(pages_))
            return false;
    }
    std::vector<SearchIndex::Occurrence> found(words.pageCount());
    std::vector<bool> possible(words.pageCount(), true);
    bool wordsOnly = true;
    try {
        for (std::size_t t = 0; t < query_.terms().size(); ++t) {
            const std::string &term = query_.terms()[t];
            if (!IsWordTerm(term)) {
                wordsOnly = false;
                const std::vector<bool> candidates = words.Candidates(term);
                for (std::size_t i = 0; i < possible.size(); ++i)
                    possible[i] = possible[i] && candidates[i];
                continue;
            }
            const std::vector<SearchIndex::Occurrence> occurs = words.Occurrences(term);
            for (std::size_t i = 0; i < possible.size(); ++i) {
                possible[i] = possible[i] && occurs[i].count > 0;
                found[i].count += occurs[i].count;
                found[i].first = std::min(found[i].first, occurs[i].first);
            }
        }
    } catch (const std::runtime_error &) {
        return false; // damaged postings: the scan answers
    }
    if (!wordsOnly) {
        toRead_ = std::move(possible);
        return false;
    }
    for (std::size_t i = 0; i < possible.size(); ++i) {
        if (!possible[i])
            continue;
        SearchHit hit;
        hit.pageName = std::string(words.pageName(i));
        hit.caption = std::string(words.caption(i));
        hit.matches = std::size_t(found[i].count);
        hit.firstMatch = std::size_t(found[i].first);
        hit.titleMatch = TitleHolds(hit.caption, query_);
        hit.html = IsHtmlPageName(hit.pageName);
        if (options_.onHit)
            options_.onHit(hit);
        outcome_.hits.push_back(std::move(hit));
    }
    return true;
}

void ThreadedSearch::Work() {
    for (;;) {
        const std::size_t i = next_.fetch_add(1);
        if (i >= pages_.size() || i > firstError_.load() || stopped_ || cancelled())
            return;
        try {
            Settle(i, SearchPage(i));
        } catch (const Stopped &) {
            return; // cancelled inside a page: its slot stays open
        }
    }
}

ThreadedSearch::Slot ThreadedSearch::SearchPage(std::size_t i) {
    Slot result;
    if (!toRead_.empty() && !toRead_[i]) {
        result.state = State::Miss;
        return result;
    }
    try {
        const std::string pageName =
            UnescapeStoredName(platform::TrimBlanks(pages_[i]->storedName));
        result.state = Match(i, pageName, result.hit) ? State::Hit : State::Miss;
    } catch (const SearchError &e) {
        result.state = State::Error;
        result.error = e.what();
        std::size_t seen = firstError_.load();
        while (i < seen && !firstError_.compare_exchange_weak(seen, i)) {
        }
    }
    return result;
}

// Matches kept text when the cache has it; a page read afresh is kept when
// it fits the cache's budget.
bool ThreadedSearch::Match(std::size_t i, const std::string &pageName, SearchHit &hit) {
    PageTextCache *cache = options_.cache;
    if (const PageText *kept = cache ? cache->Kept(i) : nullptr)
        return MatchPage(*kept, pageName, query_, hit);
    PageReading reading =
        ReadPageForQuery(index_.PayloadOf(*pages_[i]), pageName, query_.terms(), options_.cancel);
    if (reading.stopped)
        throw Stopped{};
    const bool found = reading.found && MatchPage(reading.text, pageName, query_, hit);
    if (cache && reading.complete && cache->HasRoom())
        cache->Keep(i, std::move(reading.text));
    return found;
}

// Stores a page's answer and hands on the finished prefix of the slots, in
// order.
void ThreadedSearch::Settle(std::size_t i, Slot &&slot) {
    std::lock_guard<platform::Mutex> lock(flushMutex_);
    slots_[i] = std::move(slot);
    while (flushed_ < slots_.size() && slots_[flushed_].state != State::Pending) {
        Slot &next = slots_[flushed_];
        if (next.state == State::Error) {
            outcome_.error = next.error;
            stopped_ = true;
            flushed_ = slots_.size();
            break;
        }
        if (next.state == State::Hit) {
            if (options_.onHit)
                options_.onHit(next.hit);
            outcome_.hits.push_back(std::move(next.hit));
        }
        ++flushed_;
    }
}

} // namespace

SearchOutcome ParallelSearch(const BlockIndex &index, const SearchQuery &query,
                             const SearchOptions &options) {
    return ThreadedSearch(index, query, options).Run();
}

void WarmPageTextCache(const BlockIndex &index, PageTextCache &cache,
                       const std::atomic<bool> *cancel, bool lowPriority) {
    // With a cache, every page not yet kept is read and kept, whatever the
    // query; the hits of this pass are of no interest.
    if (lowPriority)
        platform::LowerThisThreadPriority();
    SearchOptions options;
    options.cache = &cache;
    options.cancel = cancel;
    options.lowPriority = lowPriority;
    ParallelSearch(index, SearchQuery::OfTerms({std::string(1, '\0')}), options);
}

} // namespace ebook::reader
