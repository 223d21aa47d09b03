#pragma once
// The search index a build may add to an eBook as the data block
// "XIDX.QVOC": every word of the pages' folded text (a run of ASCII letters,
// digits and "_" and of non-ASCII characters, as the search folds them), the
// pages that hold it with how often and where first, and every page's name
// and caption. A query term made of word characters only occurs in a page
// exactly where a word holding it does, so such terms are answered from the
// index alone, as the scan would answer them; other terms (blanks, marks)
// only narrow the pages that the scan then reads: to pages holding each of
// their words where the marks put it (a whole word between two marks, the
// end of a word before one, the start of a word after one), with first
// occurrences that allow one start of the term.
//
// Layout (integers little-endian; "varint": 7 bits a byte, low first):
//   "QVSI", u32 version (1), u32 pages, u32 words, u32 sizes of the page,
//   word, offset and posting sections, u32 CRC-32 of the four sections;
//   pages: per page, varint length + block name, varint length + caption;
//   words: the words in byte order, each ended by "\n";
//   offsets: words + 1 u32, where each word's postings start (the last: the end);
//   postings: per word, per page holding it in page order, varint page
//   number less the previous one's, varint count, varint first byte offset.
#include "container/block_index.h"
#include "container/bytes.h"
#include "reader/core/page_text.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ebook::reader {

constexpr std::uint32_t kSearchIndexVersion = 1;

// Whether the byte belongs to a word: ASCII letters (folded: lower case),
// digits, "_", and every byte of a non-ASCII character.
constexpr bool IsWordByte(unsigned char c) {
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           (c >= 'A' && c <= 'Z');
}
// Whether a folded term is made of word bytes only.
bool IsWordTerm(BytesView term);

// What the index keeps of one page: its name and caption, and each of its
// words with how often it occurs and where first. A word's text is read
// where it first occurs in the page's folded text, which the page keeps, so
// no word is copied. Made on any thread.
struct PageWords {
    struct Word {
        std::uint32_t first = 0, size = 0; // in `folded`
        std::uint32_t count = 0;
        std::uint64_t hash = 0; // of the word's text, valid in this run of the program
        std::uint64_t head = 0; // its first eight bytes (fewer: the rest 0), as one number
    };
    std::string pageName, caption;
    std::string folded;
    std::vector<Word> words; // in the order they first occur
    std::string_view text(const Word &word) const {
        return std::string_view(folded).substr(word.first, word.size);
    }
};
// `pageName` as the eBook stores it (folded), `text` as the search reads it.
PageWords WordsOfPage(std::string pageName, PageText text);

// Builds the index, page by page in block order.
class SearchIndexWriter {
  public:
    void AddPage(const PageWords &page);
    void AddPage(std::string pageName, PageText text) {
        AddPage(WordsOfPage(std::move(pageName), std::move(text)));
    }
    // The block's payload.
    Bytes Finish() const;
    std::size_t pageCount() const { return pageCount_; }

  private:
    struct Word {
        std::uint64_t hash = 0, head = 0; // as in PageWords::Word
        std::size_t at = 0;               // in text_
        std::uint32_t size = 0, lastPage = 0;
        Bytes postings;
    };
    std::uint32_t WordNumber(const PageWords &page, const PageWords::Word &seen);

    Bytes pages_; // the page section, as written
    std::size_t pageCount_ = 0;
    std::string text_; // every word once
    std::vector<Word> words_;
    // Open addressing: word number + 1 and the hash's high half, 0 when free.
    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);
};

class SearchIndex {
  public:
    // The index in the payload, or nothing when it is not a whole index of
    // this version (its sizes, counts and checksum are checked).
    static std::optional<SearchIndex> Read(Bytes payload);
    // The index an eBook carries, or nothing when it has none, a damaged one
    // or one of other pages: the search then reads the pages. A raised
    // `stop` ends the reading within a piece of the block, with nothing.
    static std::optional<SearchIndex> OfBook(const BlockIndex &book,
                                             const std::atomic<bool> *stop = nullptr);
    // Whether it lists exactly these pages (by name, in this order).
    bool Lists(const std::vector<const BlockIndex::Entry *> &pages) const;
    // Whether OfBook read it from this book object: it lists its pages.
    bool IsOf(const BlockIndex &book) const { return &book == book_; }

    std::size_t pageCount() const { return names_.size(); }
    BytesView pageName(std::size_t i) const { return names_[i]; }
    BytesView caption(std::size_t i) const { return captions_[i]; }

    // Per page, how often a word term occurs and where first (count 0: not
    // at all). Throws std::runtime_error when the postings are damaged.
    struct Occurrence {
        std::uint64_t count = 0;
        std::uint64_t first = UINT64_MAX;
    };
    std::vector<Occurrence> Occurrences(BytesView wordTerm) const;
    // Pages that may hold a term of any bytes: every word part of it is in
    // the page (all pages when it has none).
    std::vector<bool> Candidates(BytesView term) const;

  private:
    template <typename Visit> void ForWordsHolding(BytesView part, Visit visit) const;
    template <typename Visit> void ForPostings(std::size_t word, Visit visit) const;

    Bytes payload_;
    const BlockIndex *book_ = nullptr;
    std::vector<BytesView> names_, captions_;
    BytesView words_;
    std::vector<std::uint32_t> wordStarts_;
    const unsigned char *offsets_ = nullptr;
    BytesView postings_;
};

} // namespace ebook::reader
