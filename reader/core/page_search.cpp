#include "reader/core/page_search.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"
#include "container/errors.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <zlib.h>

namespace ebook::reader {
namespace {

constexpr std::size_t kScanTail = 10; // the scan stops this many bytes before the end

BytesView TrimBlanks(BytesView text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

void LowerInto(BytesView text, std::string &out) {
    out.assign(text.data(), text.size());
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

// Decompressed page, or a SearchError naming the page. An empty payload (a
// block without end marker) reads as an empty page, as every lookup does.
void Decompress(BytesView payload, const std::string &pageName, std::string &out) {
    if (payload.empty()) {
        out.clear();
        return;
    }
    try {
        out = DecompressBytes(payload);
    } catch (const DecompressionError &e) {
        throw SearchError("cannot decompress page block " + pageName + ": " + e.what());
    }
}

// Matches one page in full, as the serial scan does; the buffers are reused
// between pages.
struct PageMatcher {
    const std::string &query;
    std::string content, lowered;

    std::optional<SearchHit> Match(BytesView payload, const std::string &pageName) {
        Decompress(payload, pageName, content);
        LowerInto(content, lowered);
        if (lowered.find(query) == std::string::npos)
            return std::nullopt;
        return SearchHit{pageName, PageCaption(content, lowered, pageName)};
    }
};

// The same answer while decompressing piece by piece: it stops as soon as the
// query and both title marks are seen, since nothing after them can change
// the result. Pages without a match are still read to their end.
class StreamingMatcher {
  public:
    explicit StreamingMatcher(const std::string &query) : query_(query) {}

    std::optional<SearchHit> Match(BytesView payload, const std::string &pageName) {
        content_.clear();
        lowered_.clear();
        found_ = openAt_ = closeAt_ = std::string::npos;
        if (payload.empty())
            return Result(pageName);
        z_stream stream{};
        int rc = inflateInit(&stream);
        if (rc != Z_OK)
            throw SearchError("cannot decompress page block " + pageName + ": " + zError(rc));
        std::size_t produced = 0;
        try {
            const char *next = payload.data();
            std::size_t left = payload.size();
            for (;;) {
                if (stream.avail_in == 0 && left > 0) {
                    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
                    stream.avail_in = uInt(std::min<std::size_t>(left, kChunk));
                    next += stream.avail_in;
                    left -= stream.avail_in;
                }
                content_.resize(produced + kChunk);
                stream.next_out = reinterpret_cast<Bytef *>(&content_[produced]);
                stream.avail_out = uInt(kChunk);
                rc = inflate(&stream, Z_NO_FLUSH);
                const std::size_t before = produced;
                produced += kChunk - stream.avail_out;
                content_.resize(produced);
                if (rc < 0 || rc == Z_NEED_DICT)
                    throw SearchError("cannot decompress page block " + pageName + ": " +
                                      zError(rc));
                if (Scan(before) || rc == Z_STREAM_END)
                    break;
            }
        } catch (...) {
            inflateEnd(&stream);
            throw;
        }
        inflateEnd(&stream);
        return Result(pageName);
    }

  private:
    static constexpr std::size_t kChunk = 64 * 1024;

    // Lower-cases the new bytes and looks for the query and the title marks
    // where they may now end. True when the result can no longer change.
    bool Scan(std::size_t from) {
        lowered_.resize(content_.size());
        for (std::size_t i = from; i < content_.size(); ++i) {
            const char c = content_[i];
            lowered_[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        }
        auto look = [&](std::size_t &at, BytesView what) {
            if (at == std::string::npos)
                at = lowered_.find(what.data(), from >= what.size() ? from - what.size() + 1 : 0,
                                   what.size());
        };
        look(found_, query_);
        look(closeAt_, "</title>");
        look(openAt_, "<title>");
        return found_ != std::string::npos && closeAt_ != std::string::npos &&
               openAt_ != std::string::npos;
    }

    std::optional<SearchHit> Result(const std::string &pageName) const {
        if (found_ == std::string::npos)
            return std::nullopt;
        return SearchHit{pageName, PageCaption(content_, lowered_, pageName)};
    }

    const std::string &query_;
    std::string content_, lowered_;
    std::size_t found_ = std::string::npos, openAt_ = std::string::npos,
                closeAt_ = std::string::npos;
};

} // namespace

std::string LowerAscii(BytesView text) {
    std::string out;
    LowerInto(text, out);
    return out;
}

std::string SearchQuery(BytesView text) {
    return std::string(TrimBlanks(LowerAscii(text)));
}

bool IsSearchablePage(BytesView storedName) {
    const std::size_t dot = storedName.rfind('.');
    if (dot == BytesView::npos)
        return false;
    const BytesView extension = storedName.substr(dot);
    return extension == ".HTM" || extension == ".HTML" || extension == ".TXT";
}

std::string PageCaption(BytesView content, BytesView lowered, BytesView pageName) {
    constexpr BytesView kOpen = "<title>", kClose = "</title>";
    const std::size_t close = lowered.find(kClose);
    if (close == BytesView::npos)
        return std::string(pageName);
    const std::size_t open = lowered.find(kOpen);
    // Without "<title>" the text starts at the seventh character, where it
    // would start after a "<title>" at the very beginning.
    const std::size_t start = (open == BytesView::npos ? 0 : open + 1) + kOpen.size() - 1;
    if (close <= start)
        return {};
    return std::string(TrimBlanks(content.substr(start, close - start)));
}

SearchOutcome SerialSearch(BytesView image, const std::string &query) {
    SearchOutcome outcome;
    if (query.empty() || image.size() <= kScanTail)
        return outcome;
    PageMatcher matcher{query, {}, {}};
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
            if (auto hit = matcher.Match(payload, pageName))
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
    std::mutex flushMutex;
    std::size_t flushed = 0;

    auto cancelled = [&] {
        return options.cancel && options.cancel->load(std::memory_order_relaxed);
    };
    // Hands on the finished prefix of the slots, in order.
    auto flush = [&] {
        std::lock_guard<std::mutex> lock(flushMutex);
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
    // A page's text is kept when it fits the cache's budget; else matched
    // while decompressing, which may stop early.
    auto match = [&](std::size_t i, const std::string &pageName, StreamingMatcher &streaming,
                     PageMatcher &full) -> std::optional<SearchHit> {
        if (!cache)
            return streaming.Match(index.PayloadOf(*pages[i]), pageName);
        PageTextCache::Page &kept = cache->pages_[i];
        if (!kept.kept) {
            if (cache->used_.load() >= cache->budget_)
                return streaming.Match(index.PayloadOf(*pages[i]), pageName);
            Decompress(index.PayloadOf(*pages[i]), pageName, full.content);
            LowerInto(full.content, full.lowered);
            const std::size_t size = full.lowered.size();
            if (cache->used_.fetch_add(size) + size <= cache->budget_) {
                kept.caption = PageCaption(full.content, full.lowered, pageName);
                kept.lowered = std::move(full.lowered);
                kept.kept = true;
            } else {
                cache->used_.fetch_sub(size);
                if (full.lowered.find(query) == std::string::npos)
                    return std::nullopt;
                return SearchHit{pageName, PageCaption(full.content, full.lowered, pageName)};
            }
        }
        if (kept.lowered.find(query) == std::string::npos)
            return std::nullopt;
        return SearchHit{pageName, kept.caption};
    };
    auto work = [&] {
        StreamingMatcher streaming(query);
        PageMatcher full{query, {}, {}};
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= pages.size() || i > firstError.load() || stopped || cancelled())
                return;
            Slot result;
            try {
                const std::string pageName = UnescapeStoredName(TrimBlanks(pages[i]->storedName));
                if (auto hit = match(i, pageName, streaming, full)) {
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
            }
            {
                std::lock_guard<std::mutex> lock(flushMutex);
                slots[i] = std::move(result);
            }
            flush();
        }
    };

    unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(pages.size())));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    outcome.cancelled = cancelled() && flushed < slots.size();
    return outcome;
}

void WarmPageTextCache(const BlockIndex &index, PageTextCache &cache,
                       const std::atomic<bool> *cancel) {
    // With a cache, every page not yet kept is decompressed whole and kept,
    // whatever the query; the hits of this pass are of no interest.
    SearchOptions options;
    options.cache = &cache;
    options.cancel = cancel;
    ParallelSearch(index, std::string(1, '\0'), options);
}

} // namespace ebook::reader
