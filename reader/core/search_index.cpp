#include "reader/core/search_index.h"

#include "container/block_caps.h"
#include "container/block_name.h"
#include "container/ebook_layout.h"
#include "container/inflate_stream.h"
#include "platform/ascii.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index_layout.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace ebook::reader {

using namespace index_layout;

bool IsWordTerm(BytesView term) {
    return !term.empty() && std::all_of(term.begin(), term.end(), [](char c) {
        return IsWordByte(static_cast<unsigned char>(c));
    });
}

std::optional<SearchIndex> SearchIndex::Read(Bytes payload) {
    if (payload.size() < kHeaderSize || BytesView(payload).substr(0, 4) != kMagic)
        return std::nullopt;
    const auto *head = reinterpret_cast<const unsigned char *>(payload.data());
    std::uint32_t field[8];
    for (int i = 0; i < 8; ++i)
        field[i] = GetU32(head + 4 + 4 * i);
    const auto [version, pages, words, pagesSize, wordsSize, offsetsSize, postingsSize, crc] =
        std::make_tuple(field[0], field[1], field[2], field[3], field[4], field[5], field[6],
                        field[7]);
    const std::uint64_t total = std::uint64_t(pagesSize) + wordsSize + offsetsSize + postingsSize;
    if (version != kSearchIndexVersion || total != payload.size() - kHeaderSize ||
        offsetsSize != (std::uint64_t(words) + 1) * 4 ||
        Checksum(BytesView(payload).substr(kHeaderSize)) != crc)
        return std::nullopt;
    SearchIndex index;
    index.payload_ = std::move(payload);
    const BytesView body = BytesView(index.payload_).substr(kHeaderSize);
    const BytesView pageSection = body.substr(0, pagesSize);
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < pages; ++i) {
        BytesView name, caption;
        if (!GetText(pageSection, at, name) || !GetText(pageSection, at, caption))
            return std::nullopt;
        index.names_.push_back(name);
        index.captions_.push_back(caption);
    }
    index.words_ = body.substr(pagesSize, wordsSize);
    index.offsets_ = reinterpret_cast<const unsigned char *>(body.data()) + pagesSize + wordsSize;
    index.postings_ = body.substr(std::size_t(pagesSize) + wordsSize + offsetsSize);
    for (std::size_t start = 0; start < index.words_.size();) {
        const std::size_t end = index.words_.find('\n', start);
        if (end == BytesView::npos)
            return std::nullopt;
        index.wordStarts_.push_back(std::uint32_t(start));
        start = end + 1;
    }
    if (at != pageSection.size() || index.wordStarts_.size() != words ||
        GetU32(index.offsets_ + 4 * std::size_t(words)) != postingsSize)
        return std::nullopt;
    for (std::uint32_t w = 0; w < words; ++w)
        if (GetU32(index.offsets_ + 4 * std::size_t(w)) >
            GetU32(index.offsets_ + 4 * (std::size_t(w) + 1)))
            return std::nullopt;
    return index;
}

std::optional<SearchIndex> SearchIndex::OfBook(const BlockIndex &book,
                                               const std::atomic<bool> *stop) {
    const BytesView compressed = book.Find(blocks::SearchIndex);
    if (compressed.empty())
        return std::nullopt;
    // Inflated a piece at a time, so that a stop (a reader closing) does not
    // wait for the whole block.
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    const std::size_t cap = caps::DataBlockCap(blocks::SearchIndex);
    Bytes payload;
    try {
        InflateStream stream(compressed);
        for (;;) {
            if (stop && stop->load(std::memory_order_relaxed))
                return std::nullopt;
            const std::size_t before = payload.size();
            payload.resize(before + kPiece);
            const std::size_t got = stream.Read(&payload[before], kPiece);
            payload.resize(before + got);
            if (got == 0)
                break;
            if (payload.size() > cap)
                return std::nullopt;
        }
    } catch (const std::exception &) {
        return std::nullopt; // a block that does not inflate
    }
    std::optional<SearchIndex> index = Read(std::move(payload));
    if (!index || (stop && stop->load()) || !index->Lists(SearchablePages(book)))
        return std::nullopt;
    index->book_ = &book;
    return index;
}

bool SearchIndex::Lists(const std::vector<const BlockIndex::Entry *> &pages) const {
    if (pages.size() != names_.size())
        return false;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (names_[i] != UnescapeStoredName(platform::TrimBlanks(pages[i]->storedName)))
            return false;
    return true;
}

// Calls visit(word number, word) for every word holding `part`.
template <typename Visit> void SearchIndex::ForWordsHolding(BytesView part, Visit visit) const {
    std::size_t lastWord = SIZE_MAX;
    for (std::size_t at = words_.find(part); at != BytesView::npos;
         at = words_.find(part, at + 1)) {
        const std::size_t word =
            std::size_t(std::upper_bound(wordStarts_.begin(), wordStarts_.end(), at) -
                        wordStarts_.begin()) -
            1;
        const std::size_t start = wordStarts_[word];
        const std::size_t end = words_.find('\n', start);
        if (at + part.size() > end || word == lastWord)
            continue; // across the end of a word, or a word already visited
        lastWord = word;
        visit(word, words_.substr(start, end - start));
    }
}

// Calls visit(page, count, first) for every page holding the word.
template <typename Visit> void SearchIndex::ForPostings(std::size_t word, Visit visit) const {
    const std::size_t end = GetU32(offsets_ + 4 * (word + 1));
    std::size_t at = GetU32(offsets_ + 4 * word);
    std::uint64_t page = 0;
    const BytesView postings = postings_.substr(0, end);
    while (at < end) {
        page += GetVarint(postings, at);
        const std::uint64_t count = GetVarint(postings, at);
        const std::uint64_t first = GetVarint(postings, at);
        if (page >= names_.size())
            throw std::runtime_error("search index: page number out of range");
        visit(std::size_t(page), count, first);
    }
}

std::vector<SearchIndex::Occurrence> SearchIndex::Occurrences(BytesView wordTerm) const {
    std::vector<Occurrence> pages(names_.size());
    ForWordsHolding(wordTerm, [&](std::size_t word, BytesView text) {
        std::size_t firstIn = 0;
        const std::size_t times = CountIn(text, wordTerm, firstIn);
        ForPostings(word, [&](std::size_t page, std::uint64_t count, std::uint64_t first) {
            pages[page].count += count * times;
            pages[page].first = std::min(pages[page].first, first + firstIn);
        });
    });
    return pages;
}

// Where a word part of a term sits in the word holding it: a part between
// two marks of the term is a whole word, one before a mark ends its word,
// one after a mark starts its word. Returns the part's offset in the word,
// or npos when the word cannot hold it there.
std::size_t PartOffset(BytesView word, BytesView part, bool markBefore, bool markAfter) {
    if (markBefore && markAfter)
        return word == part ? 0 : BytesView::npos;
    if (markAfter)
        return word.size() >= part.size() && word.substr(word.size() - part.size()) == part
                   ? word.size() - part.size()
                   : BytesView::npos;
    if (markBefore)
        return word.substr(0, part.size()) == part ? 0 : BytesView::npos;
    return word.find(part);
}

std::vector<bool> SearchIndex::Candidates(BytesView term) const {
    // Per page, where in its folded text the term may start: where a part
    // that occurs once puts it, and not before any part's first occurrence.
    struct Start {
        bool held = true;
        std::int64_t earliest = INT64_MIN, only = INT64_MAX;
    };
    std::vector<Start> starts(names_.size());
    std::vector<std::uint64_t> count(names_.size());
    std::vector<std::int64_t> earliest(names_.size());
    ForEachWordRun(term, [&](std::size_t at, std::size_t end) {
        const BytesView part = term.substr(at, end - at);
        std::fill(count.begin(), count.end(), 0);
        std::fill(earliest.begin(), earliest.end(), INT64_MAX);
        ForWordsHolding(part, [&](std::size_t word, BytesView text) {
            const std::size_t offset = PartOffset(text, part, at > 0, end < term.size());
            if (offset == BytesView::npos)
                return;
            // Where the term starts when the part is where the word first is.
            const std::int64_t shift = std::int64_t(offset) - std::int64_t(at);
            ForPostings(word, [&](std::size_t page, std::uint64_t times, std::uint64_t first) {
                count[page] += times;
                earliest[page] = std::min(earliest[page], std::int64_t(first) + shift);
            });
        });
        for (std::size_t page = 0; page < starts.size(); ++page) {
            Start &start = starts[page];
            start.held = start.held && count[page] > 0;
            if (!start.held)
                continue;
            start.earliest = std::max(start.earliest, earliest[page]);
            if (count[page] == 1) {
                start.held = start.only == INT64_MAX || start.only == earliest[page];
                start.only = earliest[page];
            }
        }
    });
    std::vector<bool> result(names_.size());
    for (std::size_t page = 0; page < starts.size(); ++page)
        result[page] = starts[page].held && (starts[page].only == INT64_MAX ||
                                             starts[page].only >= starts[page].earliest);
    return result;
}

} // namespace ebook::reader
