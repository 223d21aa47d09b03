#include "reader/core/page_search.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "platform/thread_group.h"
#include "platform/thread_priority.h"
#include "reader/core/case_fold.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace ebook::reader {
namespace {

constexpr std::size_t kScanTail = 10; // the scan stops this many bytes before the end

// A page whose reading was cancelled half-way.
struct Stopped {};

std::optional<SearchHit> HitOf(const PageReading &reading, const std::string &pageName) {
    if (!reading.found)
        return std::nullopt;
    return SearchHit{pageName, reading.text.caption};
}

} // namespace

std::string SearchQuery(BytesView text) {
    return CaseFold(TrimBlanks(text));
}

bool IsSearchablePage(BytesView storedName) {
    const std::size_t dot = storedName.rfind('.');
    if (dot == BytesView::npos)
        return false;
    const BytesView extension = storedName.substr(dot);
    return extension == ".HTM" || extension == ".HTML" || extension == ".TXT";
}

SearchOutcome SerialSearch(BytesView image, const std::string &query) {
    SearchOutcome outcome;
    if (query.empty() || image.size() <= kScanTail)
        return outcome;
    std::unordered_set<std::string> listed;
    const std::size_t scanEnd = image.size() - kScanTail;
    bool first = true;
    for (std::size_t at = image.find(kStartMarker); at != BytesView::npos && at < scanEnd;
         at = image.find(kStartMarker, at + 1)) {
        if (first) {
            first = false;
            continue;
        }
        const std::size_t nameStart = at + kStartMarker.size();
        const std::size_t separator = image.find(kBlockSeparator, nameStart);
        if (separator == BytesView::npos)
            continue;
        const BytesView stored = TrimBlanks(image.substr(nameStart, separator - nameStart));
        if (!IsSearchablePage(stored))
            continue;
        std::string pageName = UnescapeStoredName(stored);
        if (!listed.insert(pageName).second)
            continue;
        try {
            // The first block of that name, searched from here on: every
            // earlier marker has been seen, so none of them carries this name.
            const BytesView payload = FindRawPayloadView(image.substr(at), pageName);
            if (auto hit = HitOf(ReadPageForQuery(payload, pageName, query, false), pageName))
                outcome.hits.push_back(std::move(*hit));
        } catch (const SearchError &e) {
            outcome.error = e.what();
            break;
        }
    }
    return outcome;
}

SearchOutcome ParallelSearch(const BlockIndex &index, const std::string &query,
                             const SearchOptions &options) {
    SearchOutcome outcome;
    const BytesView image = index.image();
    if (query.empty())
        return outcome;

    std::vector<const BlockIndex::Entry *> pages;
    for (const BlockIndex::Entry &entry : index.entries()) {
        const BytesView stored = TrimBlanks(entry.storedName);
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

    enum class State : unsigned char { Pending, Miss, Hit, Error };
    struct Slot {
        State state = State::Pending;
        SearchHit hit;
        std::string error;
    };
    std::vector<Slot> slots(pages.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstError{pages.size()};
    std::atomic<bool> stopped{false};
    platform::Mutex flushMutex;
    std::size_t flushed = 0;

    auto cancelled = [&] {
        return options.cancel && options.cancel->load(std::memory_order_relaxed);
    };
    // Hands on the finished prefix of the slots, in order.
    auto flush = [&] {
        std::lock_guard<platform::Mutex> lock(flushMutex);
        while (flushed < slots.size() && slots[flushed].state != State::Pending) {
            Slot &slot = slots[flushed];
            if (slot.state == State::Error) {
                outcome.error = slot.error;
                stopped = true;
                flushed = slots.size();
                break;
            }
            if (slot.state == State::Hit) {
                if (options.onHit)
                    options.onHit(slot.hit);
                outcome.hits.push_back(std::move(slot.hit));
            }
            ++flushed;
        }
    };
    PageTextCache *cache = options.cache;
    if (cache && (cache->index_ != &index || cache->pages_.size() != pages.size())) {
        cache->index_ = &index;
        cache->pages_.assign(pages.size(), {});
        cache->used_ = 0;
    }
    // A page's text is kept when it fits the cache's budget; reading it for
    // the cache goes on after its answer is known.
    auto match = [&](std::size_t i, const std::string &pageName) -> std::optional<SearchHit> {
        PageTextCache::Page *kept = cache ? &cache->pages_[i] : nullptr;
        if (kept && kept->kept) {
            if (kept->text.folded.find(query) == std::string::npos)
                return std::nullopt;
            return SearchHit{pageName, kept->text.caption};
        }
        const bool keep = kept && cache->used_.load() < cache->budget_;
        PageReading reading =
            ReadPageForQuery(index.PayloadOf(*pages[i]), pageName, query, keep, options.cancel);
        if (reading.stopped)
            throw Stopped{};
        std::optional<SearchHit> hit = HitOf(reading, pageName);
        if (!keep || !reading.complete)
            return hit;
        const std::size_t size = reading.text.folded.size() + reading.text.caption.size();
        if (cache->used_.fetch_add(size) + size <= cache->budget_) {
            kept->text = std::move(reading.text);
            kept->kept = true;
        } else {
            cache->used_.fetch_sub(size);
        }
        return hit;
    };
    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= pages.size() || i > firstError.load() || stopped || cancelled())
                return;
            Slot result;
            try {
                const std::string pageName = UnescapeStoredName(TrimBlanks(pages[i]->storedName));
                if (auto hit = match(i, pageName)) {
                    result.state = State::Hit;
                    result.hit = std::move(*hit);
                } else {
                    result.state = State::Miss;
                }
            } catch (const SearchError &e) {
                result.state = State::Error;
                result.error = e.what();
                std::size_t seen = firstError.load();
                while (i < seen && !firstError.compare_exchange_weak(seen, i)) {
                }
            } catch (const Stopped &) {
                return; // cancelled inside a page: its slot stays open
            }
            {
                std::lock_guard<platform::Mutex> lock(flushMutex);
                slots[i] = std::move(result);
            }
            flush();
        }
    };

    unsigned threads = options.threads ? options.threads : platform::ProcessorCount();
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(pages.size())));
    platform::ThreadGroup workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.Start([&] {
            if (options.lowPriority)
                platform::LowerThisThreadPriority();
            work();
        });
    work();
    workers.JoinAll();
    outcome.cancelled = cancelled() && flushed < slots.size();
    return outcome;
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
    ParallelSearch(index, std::string(1, '\0'), options);
}

} // namespace ebook::reader
