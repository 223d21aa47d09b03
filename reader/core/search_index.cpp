#include "reader/core/search_index.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace ebook::reader {
namespace {

constexpr BytesView kMagic = "QVSI";
constexpr std::size_t kHeaderSize = 4 + 8 * 4;
constexpr std::size_t kFirstSlots = 1024; // of a word table

void PutU32(Bytes &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const unsigned char *at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

// Puts the value as a varint at `at`; returns where it ends (at most 10 bytes on).
char *PutVarintAt(char *at, std::uint64_t value) {
    while (value >= 0x80) {
        *at++ = char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *at++ = char(value);
    return at;
}

void PutVarint(Bytes &out, std::uint64_t value) {
    char bytes[10];
    out.append(bytes, std::size_t(PutVarintAt(bytes, value) - bytes));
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

constexpr std::array<bool, 256> MakeWordBytes() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = IsWordByte(static_cast<unsigned char>(c));
    return table;
}
constexpr std::array<bool, 256> kWordBytes = MakeWordBytes();

// Calls visit(start, end) for every run of word bytes in `text`.
template <typename Visit> void ForEachWordRun(std::string_view text, Visit visit) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        if (!kWordBytes[bytes[at]]) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && kWordBytes[bytes[end]])
            ++end;
        visit(at, end);
        at = end;
    }
}

// The `n` (at most 8) bytes at `at` as one number, first byte lowest; the
// 8 bytes at `at` are read at once when they come before `end`.
std::uint64_t Load(const char *at, std::size_t n, const char *end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (end - at >= 8) {
        std::uint64_t value = 0;
        std::memcpy(&value, at, 8);
        return n == 8 ? value : value & ((std::uint64_t(1) << (8 * n)) - 1);
    }
#endif
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

// A piece of text whose 8 bytes from any of its own may be read up to `end`.
struct Readable {
    const char *at;
    std::size_t size;
    const char *end;
};

// A word's hash, eight bytes at a time.
std::uint64_t WordHash(Readable word) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ word.size;
    std::size_t at = 0;
    for (; at + 8 <= word.size; at += 8) {
        hash = (hash ^ Load(word.at + at, 8, word.end)) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    hash = (hash ^ Load(word.at + at, word.size - at, word.end)) * 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 29);
}

// Words are short: compared eight bytes at a time, without a call.
bool SameText(Readable a, Readable b) {
    if (a.size != b.size)
        return false;
    for (std::size_t at = 0; at < a.size; at += 8) {
        const std::size_t n = std::min<std::size_t>(8, a.size - at);
        if (Load(a.at + at, n, a.end) != Load(b.at + at, n, b.end))
            return false;
    }
    return true;
}

// A word with its hash and its first eight bytes (Load).
struct KnownWord {
    std::uint64_t hash, head;
    Readable text;
};

// Whether two words are one: hash and first eight bytes tell most apart,
// and settle the words of eight bytes or fewer.
bool SameWord(const KnownWord &a, const KnownWord &b) {
    return a.hash == b.hash && a.head == b.head && a.text.size == b.text.size &&
           (a.text.size <= 8 || SameText(a.text, b.text));
}

// Word numbers by hash, in an open-addressing table of numbers + 1 (0: a
// free slot) kept at most half full: the slot holding the word for which
// `same` holds, or the free slot where it goes.
template <typename Same>
std::uint32_t &WordSlot(std::vector<std::uint32_t> &slots, std::uint64_t hash, Same same) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask)
        if (slots[i] == 0 || same(slots[i] - 1))
            return slots[i];
}

// Keeps the table at most half full once `words` words are in it, rehashing
// them (hashOf(number)) into a table twice the size when needed.
template <typename HashOf>
void MakeRoom(std::vector<std::uint32_t> &slots, std::size_t words, HashOf hashOf) {
    if ((words + 1) * 2 <= slots.size())
        return;
    std::vector<std::uint32_t> bigger(std::max<std::size_t>(kFirstSlots, slots.size() * 2), 0);
    for (std::size_t word = 0; word < words; ++word)
        WordSlot(bigger, hashOf(word), [](std::uint32_t) { return false; }) =
            std::uint32_t(word + 1);
    slots.swap(bigger);
}

} // namespace

bool IsWordTerm(BytesView term) {
    return !term.empty() && std::all_of(term.begin(), term.end(), [](char c) {
        return IsWordByte(static_cast<unsigned char>(c));
    });
}

PageWords WordsOfPage(std::string pageName, PageText text) {
    // The folded text is at most a few times the page's 64 MiB: its offsets
    // fit 32 bits.
    PageWords page{std::move(pageName), std::move(text.caption), std::move(text.folded), {}};
    std::vector<std::uint32_t> slots(kFirstSlots, 0);
    const std::string_view folded = page.folded;
    ForEachWordRun(folded, [&](std::size_t at, std::size_t end) {
        const char *textEnd = folded.data() + folded.size();
        const Readable word{folded.data() + at, end - at, textEnd};
        const std::uint64_t hash = WordHash(word);
        const std::uint64_t head = Load(word.at, std::min<std::size_t>(8, word.size), textEnd);
        std::uint32_t &slot = WordSlot(slots, hash, [&](std::uint32_t number) {
            const PageWords::Word &seen = page.words[number];
            return SameWord(
                {hash, head, word},
                {seen.hash, seen.head, {folded.data() + seen.first, seen.size, textEnd}});
        });
        if (slot != 0) {
            ++page.words[slot - 1].count;
            return;
        }
        page.words.push_back({std::uint32_t(at), std::uint32_t(end - at), 1, hash, head});
        slot = std::uint32_t(page.words.size());
        MakeRoom(slots, page.words.size(),
                 [&](std::size_t number) { return page.words[number].hash; });
    });
    return page;
}

std::uint32_t SearchIndexWriter::WordNumber(const PageWords &page, const PageWords::Word &seen) {
    const std::string_view text = page.text(seen);
    const std::uint64_t hash = seen.hash;
    std::uint32_t &slot = WordSlot(slots_, hash, [&](std::uint32_t number) {
        const Word &word = words_[number];
        return SameWord(
            {hash, seen.head, {text.data(), text.size(), page.folded.data() + page.folded.size()}},
            {word.hash,
             word.head,
             {text_.data() + word.at, word.size, text_.data() + text_.size()}});
    });
    if (slot != 0)
        return slot - 1;
    words_.push_back({hash, seen.head, text_.size(), std::uint32_t(text.size()), 0, {}});
    text_ += text;
    slot = std::uint32_t(words_.size());
    MakeRoom(slots_, words_.size(), [&](std::size_t number) { return words_[number].hash; });
    return std::uint32_t(words_.size() - 1);
}

void SearchIndexWriter::AddPage(const PageWords &page) {
    const auto number = std::uint32_t(pageCount_++);
    PutVarint(pages_, page.pageName.size());
    pages_ += page.pageName;
    PutVarint(pages_, page.caption.size());
    pages_ += page.caption;
    for (const PageWords::Word &seen : page.words) {
        Word &word = words_[WordNumber(page, seen)];
        // Page numbers go up from the previous posting's; the first from 0.
        char posting[30];
        char *end = PutVarintAt(posting, number - word.lastPage);
        end = PutVarintAt(end, seen.count);
        end = PutVarintAt(end, seen.first);
        word.postings.append(posting, std::size_t(end - posting));
        word.lastPage = number;
    }
}

Bytes SearchIndexWriter::Finish() const {
    std::vector<std::uint32_t> order(words_.size());
    std::iota(order.begin(), order.end(), 0);
    const auto text = [&](std::uint32_t number) {
        return std::string_view(text_).substr(words_[number].at, words_[number].size);
    };
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return text(a) < text(b); });
    std::size_t wordsSize = 0, postingsSize = 0;
    for (const Word &word : words_) {
        wordsSize += word.size + 1;
        postingsSize += word.postings.size();
    }
    const std::size_t offsetsSize = 4 * (words_.size() + 1);
    Bytes out(kMagic);
    for (std::size_t value : {std::size_t(kSearchIndexVersion), pageCount_, words_.size(),
                              pages_.size(), wordsSize, offsetsSize, postingsSize, std::size_t(0)})
        PutU32(out, std::uint32_t(value));
    out.reserve(kHeaderSize + pages_.size() + wordsSize + offsetsSize + postingsSize);
    out += pages_;
    for (std::uint32_t number : order) {
        out += text(number);
        out += '\n';
    }
    std::size_t postingsAt = 0;
    for (std::uint32_t number : order) {
        PutU32(out, std::uint32_t(postingsAt));
        postingsAt += words_[number].postings.size();
    }
    PutU32(out, std::uint32_t(postingsAt));
    for (std::uint32_t number : order)
        out += words_[number].postings;
    const std::uint32_t crc = Checksum(BytesView(out).substr(kHeaderSize));
    for (int i = 0; i < 4; ++i)
        out[kHeaderSize - 4 + i] = char((crc >> (8 * i)) & 0xFF);
    return out;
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
