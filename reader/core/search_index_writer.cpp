// The search index's writer: the words of each page, counted in place in
// its folded text, and the block the build adds to an eBook.
#include "reader/core/search_index.h"

#include "container/block_name.h"
#include "platform/ascii.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index_layout.h"

#include <algorithm>
#include <numeric>

namespace ebook::reader {
namespace {

using namespace index_layout;

constexpr std::size_t kFirstSlots = 1024; // of a word table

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

// A hint that `at` is read soon.
void Prefetch(const void *at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

// A word's hash from its first eight bytes (`head`, see Load) and the rest,
// eight bytes at a time: most words take two multiplications.
std::uint64_t WordHash(std::uint64_t head, Readable word) {
    std::uint64_t hash = (head ^ word.size) * 0x9E3779B97F4A7C15ull;
    for (std::size_t at = 8; at < word.size; at += 8) {
        hash ^= hash >> 32;
        hash = (hash ^ Load(word.at + at, std::min<std::size_t>(8, word.size - at), word.end)) *
               0xFF51AFD7ED558CCDull;
    }
    // A product's low bits come from the factor's low bits only: the high
    // half is folded in before the last one, or words alike in their first
    // bytes would share the table's slots.
    hash ^= hash >> 32;
    hash *= 0xC4CEB9FE1A85EC53ull;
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

// Whether a known word (hash, head, text) is this one: the hash and the
// first eight bytes tell most apart, and settle words of eight bytes or
// fewer.
bool SameWord(std::uint64_t hash, std::uint64_t head, Readable text, std::uint64_t knownHash,
              std::uint64_t knownHead, Readable known) {
    return hash == knownHash && head == knownHead && text.size == known.size &&
           (text.size <= 8 || SameText(text, known));
}

// A slot of a word table: the word's number + 1 in the low 32 bits (0: a
// free slot) and the high half of its hash above, so that a probe passes
// other words without reading them.
using Slot = std::uint64_t;
constexpr Slot SlotOf(std::uint64_t hash, std::size_t number) {
    return (hash & 0xFFFFFFFF00000000ull) | std::uint64_t(number + 1);
}

// Word numbers by hash, in an open-addressing table kept at most half
// full: the slot holding the word for which `same` holds, or the free slot
// where it goes.
template <typename Same> Slot &WordSlot(std::vector<Slot> &slots, std::uint64_t hash, Same same) {
    const std::size_t mask = slots.size() - 1;
    const std::uint64_t high = hash >> 32;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot slot = slots[i];
        if (slot == 0 || ((slot >> 32) == high && same(std::uint32_t(slot) - 1)))
            return slots[i];
    }
}

// Keeps the table at most half full once `words` words are in it, rehashing
// them (hashOf(number)) into a table twice the size when needed.
template <typename HashOf>
void MakeRoom(std::vector<Slot> &slots, std::size_t words, HashOf hashOf) {
    if ((words + 1) * 2 <= slots.size())
        return;
    std::vector<Slot> bigger(std::max<std::size_t>(kFirstSlots, slots.size() * 2), 0);
    for (std::size_t word = 0; word < words; ++word) {
        const std::uint64_t hash = hashOf(word);
        WordSlot(bigger, hash, [](std::uint32_t) { return false; }) = SlotOf(hash, word);
    }
    slots.swap(bigger);
}

} // namespace

PageWords WordsOfPage(std::string pageName, PageText text) {
    // The folded text is at most a few times the page's 64 MiB: its offsets
    // fit 32 bits.
    PageWords page{std::move(pageName), std::move(text.caption), std::move(text.folded), {}};
    std::vector<Slot> slots(kFirstSlots, 0);
    const char *const base = page.folded.data();
    const char *const textEnd = base + page.folded.size();
    const auto *const end = reinterpret_cast<const unsigned char *>(textEnd);
    for (const auto *at = reinterpret_cast<const unsigned char *>(base); at < end;) {
        if (!kWordBytes[*at]) {
            ++at;
            continue;
        }
        const auto *wordEnd = at + 1;
        while (wordEnd < end && kWordBytes[*wordEnd])
            ++wordEnd;
        const Readable word{reinterpret_cast<const char *>(at), std::size_t(wordEnd - at), textEnd};
        at = wordEnd;
        const std::uint64_t head = Load(word.at, std::min<std::size_t>(8, word.size), textEnd);
        const std::uint64_t hash = WordHash(head, word);
        Slot &slot = WordSlot(slots, hash, [&](std::uint32_t number) {
            const PageWords::Word &seen = page.words[number];
            return SameWord(hash, head, word, seen.hash, seen.head,
                            {base + seen.first, seen.size, textEnd});
        });
        if (slot != 0) {
            ++page.words[std::uint32_t(slot) - 1].count;
            continue;
        }
        slot = SlotOf(hash, page.words.size());
        page.words.push_back(
            {std::uint32_t(word.at - base), std::uint32_t(word.size), 1, hash, head});
        MakeRoom(slots, page.words.size(),
                 [&](std::size_t number) { return page.words[number].hash; });
    }
    return page;
}

std::uint32_t SearchIndexWriter::WordNumber(const PageWords &page, const PageWords::Word &seen) {
    const std::string_view text = page.text(seen);
    const std::uint64_t hash = seen.hash;
    Slot &slot = WordSlot(slots_, hash, [&](std::uint32_t number) {
        const Word &word = words_[number];
        return SameWord(
            hash, seen.head, {text.data(), text.size(), page.folded.data() + page.folded.size()},
            word.hash, word.head, {text_.data() + word.at, word.size, text_.data() + text_.size()});
    });
    if (slot != 0)
        return std::uint32_t(slot) - 1;
    slot = SlotOf(hash, words_.size());
    words_.push_back({hash, seen.head, text_.size(), std::uint32_t(text.size()), 0, {}});
    text_ += text;
    MakeRoom(slots_, words_.size(), [&](std::size_t number) { return words_[number].hash; });
    return std::uint32_t(words_.size() - 1);
}

void SearchIndexWriter::AddPage(const PageWords &page) {
    const auto number = std::uint32_t(pageCount_++);
    PutVarint(pages_, page.pageName.size());
    pages_ += page.pageName;
    PutVarint(pages_, page.caption.size());
    pages_ += page.caption;
    // The table and the words outgrow the caches: what a word a few places
    // on will read is fetched ahead, its slot first, then the word that slot
    // holds (most often the one looked for), then where its postings end.
    const std::vector<PageWords::Word> &seenWords = page.words;
    for (std::size_t i = 0; i < seenWords.size(); ++i) {
        const PageWords::Word &seen = seenWords[i];
        if (i + 16 < seenWords.size())
            Prefetch(&slots_[std::size_t(seenWords[i + 16].hash) & (slots_.size() - 1)]);
        if (i + 8 < seenWords.size())
            if (const Slot slot = slots_[std::size_t(seenWords[i + 8].hash) & (slots_.size() - 1)])
                Prefetch(&words_[std::uint32_t(slot) - 1]);
        if (i + 4 < seenWords.size())
            if (const Slot slot =
                    slots_[std::size_t(seenWords[i + 4].hash) & (slots_.size() - 1)]) {
                const Bytes &postings = words_[std::uint32_t(slot) - 1].postings;
                Prefetch(postings.data() + postings.size());
            }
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

Bytes SearchIndexOfImage(const BlockIndex &index) {
    SearchIndexWriter writer;
    for (const BlockIndex::Entry *page : SearchablePages(index)) {
        const std::string name = UnescapeStoredName(platform::TrimBlanks(page->storedName));
        writer.AddPage(name, ReadPageForQuery(index.PayloadOf(*page), name, {}).text);
    }
    return writer.Finish();
}

} // namespace ebook::reader
