#include "reader/core/search_index.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace ebook::reader {
namespace {

constexpr BytesView kMagic = "QVSI";
constexpr std::size_t kHeaderSize = 4 + 8 * 4;

void PutU32(Bytes &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const unsigned char *at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

void PutVarint(Bytes &out, std::uint64_t value) {
    while (value >= 0x80) {
        out += char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += char(value);
}

// Reads a varint at `at`, moving it on; throws past `end` or past 64 bits.
std::uint64_t GetVarint(BytesView data, std::size_t &at) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= data.size())
            throw std::runtime_error("search index: postings cut short");
        const auto byte = static_cast<unsigned char>(data[at++]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
    throw std::runtime_error("search index: number too long");
}

std::uint32_t Checksum(BytesView data) {
    uLong crc = crc32(0, nullptr, 0);
    while (!data.empty()) {
        const std::size_t piece = std::min<std::size_t>(data.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data.data()), uInt(piece));
        data.remove_prefix(piece);
    }
    return std::uint32_t(crc);
}

// A length-prefixed text at `at`; false when it runs past the end.
bool GetText(BytesView data, std::size_t &at, BytesView &text) {
    std::uint64_t length = 0;
    try {
        length = GetVarint(data, at);
    } catch (const std::runtime_error &) {
        return false;
    }
    if (length > data.size() - at)
        return false;
    text = data.substr(at, std::size_t(length));
    at += std::size_t(length);
    return true;
}

// How often `part` occurs in `word`, not overlapping itself, and where first.
std::size_t CountIn(BytesView word, BytesView part, std::size_t &first) {
    std::size_t count = 0;
    for (std::size_t at = word.find(part); at != BytesView::npos;
         at = word.find(part, at + part.size()))
        if (count++ == 0)
            first = at;
    return count;
}

// Calls visit(start, end) for every run of word bytes in `text`.
template <typename Visit> void ForEachWordRun(std::string_view text, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        if (!IsWordByte(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end])))
            ++end;
        visit(at, end);
        at = end;
    }
}

} // namespace

bool IsWordTerm(BytesView term) {
    return !term.empty() && std::all_of(term.begin(), term.end(), [](char c) {
        return IsWordByte(static_cast<unsigned char>(c));
    });
}

PageWords WordsOfPage(const std::string &pageName, const PageText &text) {
    PageWords page{pageName, text.caption, {}};
    std::unordered_map<std::string_view, std::size_t> seen; // word -> its place in `words`
    const std::string_view folded = text.folded;
    ForEachWordRun(folded, [&](std::size_t at, std::size_t end) {
        const auto [place, added] = seen.emplace(folded.substr(at, end - at), page.words.size());
        if (added)
            page.words.push_back({std::string(folded.substr(at, end - at)), 0, at});
        ++page.words[place->second].count;
    });
    return page;
}

void SearchIndexWriter::AddPage(const PageWords &page) {
    const auto number = std::uint32_t(pages_.size());
    pages_.emplace_back(page.pageName, page.caption);
    for (const PageWords::Word &seen : page.words) {
        Word &word = words_[seen.text];
        PutVarint(word.postings, number - word.lastPage);
        PutVarint(word.postings, seen.count);
        PutVarint(word.postings, seen.first);
        word.lastPage = number;
    }
}

Bytes SearchIndexWriter::Finish() const {
    Bytes pages, words, offsets, postings;
    for (const auto &[name, caption] : pages_) {
        PutVarint(pages, name.size());
        pages += name;
        PutVarint(pages, caption.size());
        pages += caption;
    }
    std::vector<const std::pair<const std::string, Word> *> sorted;
    for (const auto &entry : words_)
        sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->first < b->first; });
    for (const auto *entry : sorted) {
        words += entry->first;
        words += '\n';
        PutU32(offsets, std::uint32_t(postings.size()));
        // Page numbers go up from the previous posting's; the first from 0.
        postings += entry->second.postings;
    }
    PutU32(offsets, std::uint32_t(postings.size()));
    Bytes out(kMagic);
    for (std::size_t value : {std::size_t(kSearchIndexVersion), pages_.size(), sorted.size(),
                              pages.size(), words.size(), offsets.size(), postings.size()})
        PutU32(out, std::uint32_t(value));
    PutU32(out, Checksum(pages + words + offsets + postings));
    return out + pages + words + offsets + postings;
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

std::vector<bool> SearchIndex::Candidates(BytesView term) const {
    std::vector<bool> result(names_.size(), true);
    ForEachWordRun(term, [&](std::size_t at, std::size_t end) {
        std::vector<bool> holding(names_.size(), false);
        ForWordsHolding(term.substr(at, end - at), [&](std::size_t word, BytesView) {
            ForPostings(word, [&](std::size_t page, std::uint64_t, std::uint64_t) {
                holding[page] = true;
            });
        });
        for (std::size_t page = 0; page < result.size(); ++page)
            result[page] = result[page] && holding[page];
    });
    return result;
}

} // namespace ebook::reader
