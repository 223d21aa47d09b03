#include "reader/core/page_search.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"
#include "container/errors.h"
#include "platform/charset.h"
#include "platform/thread_priority.h"
#include "platform/utf8.h"
#include "reader/core/case_fold.h"
#include "reader/core/html_entities.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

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

char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }


// The first place of a tag mark such as "<title>" (given in lower case) in
// text of any case.
std::size_t FindTagNoCase(BytesView text, BytesView lowerTag) {
    for (std::size_t at = text.find('<'); at != BytesView::npos; at = text.find('<', at + 1)) {
        if (text.size() - at < lowerTag.size())
            break;
        std::size_t i = 1;
        while (i < lowerTag.size() && LowerAsciiChar(text[at + i]) == lowerTag[i])
            ++i;
        if (i == lowerTag.size())
            return at;
    }
    return BytesView::npos;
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

// Whether the page is HTML (its character references are text the reader
// sees decoded) or plain text.
bool IsHtmlPage(BytesView pageName) {
    const std::size_t dot = pageName.rfind('.');
    return dot != BytesView::npos && pageName.substr(dot) != ".TXT";
}

std::optional<SearchHit> Match(const PageText &text, const std::string &query,
                               const std::string &pageName) {
    if (text.folded.find(query) == std::string::npos)
        return std::nullopt;
    return SearchHit{pageName, text.caption};
}

} // namespace

std::string SearchQuery(BytesView text) {
    return CaseFold(TrimBlanks(text));
}

PageText ReadPageText(BytesView content, BytesView pageName) {
    const bool html = IsHtmlPage(pageName);
    // UTF-8 pages, the most, are read as they stand: folding reads broken
    // bytes as U+FFFD just as decoding would.
    std::string converted;
    BytesView decoded = content;
    if (platform::PageCharset(content, html) == "UTF-8") {
        if (platform::BomCharset(content) == "UTF-8")
            decoded.remove_prefix(3);
    } else {
        converted = platform::PageTextToUtf8(content, html);
        decoded = converted;
    }
    PageText text;
    // The title is found in the markup as written, then shown as the reader
    // sees it.
    text.caption = platform::RepairUtf8(PageCaption(decoded, pageName));
    if (html) {
        text.caption = DecodeCharacterReferences(text.caption);
        AppendCaseFolded(DecodeCharacterReferences(decoded), text.folded);
    } else {
        AppendCaseFolded(decoded, text.folded);
    }
    return text;
}

bool IsSearchablePage(BytesView storedName) {
    const std::size_t dot = storedName.rfind('.');
    if (dot == BytesView::npos)
        return false;
    const BytesView extension = storedName.substr(dot);
    return extension == ".HTM" || extension == ".HTML" || extension == ".TXT";
}

std::string PageCaption(BytesView content, BytesView pageName) {
    constexpr BytesView kOpen = "<title>", kClose = "</title>";
    const std::size_t close = FindTagNoCase(content, kClose);
    if (close == BytesView::npos)
        return std::string(pageName);
    const std::size_t open = FindTagNoCase(content, kOpen);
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
    std::string content;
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
            Decompress(payload, pageName, content);
            if (auto hit = Match(ReadPageText(content, pageName), query, pageName))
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
    // A page's text is kept when it fits the cache's budget.
    auto match = [&](std::size_t i, const std::string &pageName,
                     std::string &content) -> std::optional<SearchHit> {
        PageTextCache::Page *kept = cache ? &cache->pages_[i] : nullptr;
        if (kept && kept->kept)
            return Match(kept->text, query, pageName);
        Decompress(index.PayloadOf(*pages[i]), pageName, content);
        PageText text = ReadPageText(content, pageName);
        std::optional<SearchHit> hit = Match(text, query, pageName);
        const std::size_t size = text.folded.size() + text.caption.size();
        if (kept && cache->used_.fetch_add(size) + size <= cache->budget_) {
            kept->text = std::move(text);
            kept->kept = true;
        } else if (kept) {
            cache->used_.fetch_sub(size);
        }
        return hit;
    };
    auto work = [&] {
        std::string content; // reused from page to page
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= pages.size() || i > firstError.load() || stopped || cancelled())
                return;
            Slot result;
            try {
                const std::string pageName = UnescapeStoredName(TrimBlanks(pages[i]->storedName));
                if (auto hit = match(i, pageName, content)) {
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
        workers.emplace_back([&] {
            if (options.lowPriority)
                platform::LowerThisThreadPriority();
            work();
        });
    work();
    for (std::thread &worker : workers)
        worker.join();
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
