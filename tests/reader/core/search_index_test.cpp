#include "reader/core/search_index.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "reader/core/page_search.h"

#include "tests/reader/core/search_test_image.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ebook::reader {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const Files kPages = {
    {"INDEX.HTM", "<title>Iterators</title><p>An iterator yields; ITERATORS iterate.</p>"},
    {"VEC.HTML", "<meta charset=utf-8><title>Vec&lt;T&gt;</title>impl Iterator for Vec"},
    {"CN.HTM", "<title>中文</title>迭代器（iterator）与生成器"},
    {"GBK.HTM", "<meta charset=gbk><title>\xD6\xD0\xCE\xC4</title>\xC9\xFA\xB3\xC9\xC6\xF7 x"},
    {"ENT.HTM", "<title>Stra&szlig;e</title>STRASSE &amp; co_op impl_trait"},
    {"NOTES.TXT", "iterator &amp; impl trait"},
    {"STYLE.CSS", "iterator"},
    {"EMPTY.HTM", ""},
    {"DOTS.TXT", "a.b c a.b; std::io x std io::std"},
};

// Every way of asking: word terms the index answers alone, terms with
// marks or blanks that it narrows, phrases, Chinese, references, misses.
const char *const kQueries[] = {
    "iterator", "ITER", "ator", "iterators iterate", "\"impl iterator\"", "impl trait", "&amp;",
    "vec<t>", "生成器", "strasse", "co_op", "a", "<title>", "absent", "iterator absent", "t",
    // Terms with marks whose words are all in a page, where
    // the term is or is not: words cut at the marks, once or
    // more, in and out of order.
    "\"op impl\"", "\"p imp\"", "a.c", "\"b c\"", ".b", "b;", "std::io", "td::i", "io::std",
    "\"std io\"", "\"x std\"", "\"std x\""};

class SearchIndexTest : public testing::TestWithParam<const char *> {};

// Answered alike by an index given to the search, which checks the pages it
// lists on every search, and by the one the book carries, checked once.
TEST_P(SearchIndexTest, AnswersAsTheScanDoes) {
    const Bytes pages = MakeImage(kPages);
    const Bytes index = SearchIndexOfImage(BlockIndex(pages));
    const Bytes image = pages + EncodeBlock(blocks::SearchIndex, CompressBytes(index));
    const BlockIndex blocks(image);
    const std::optional<SearchIndex> given = SearchIndex::Read(index);
    const std::optional<SearchIndex> carried = SearchIndex::OfBook(blocks);
    ASSERT_TRUE(given && carried);
    const SearchQuery query(GetParam());
    const SearchOutcome scanned = SerialSearch(image, query);
    for (const SearchIndex *words : {&*given, &*carried}) {
        SearchOptions options;
        options.wordIndex = words;
        std::vector<SearchHit> streamed;
        options.onHit = [&](const SearchHit &hit) { streamed.push_back(hit); };
        const SearchOutcome indexed = ParallelSearch(blocks, query, options);
        EXPECT_EQ(indexed.hits, scanned.hits) << (words == &*given ? "given" : "carried");
        RankHits(streamed);
        EXPECT_EQ(streamed, scanned.hits);
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, SearchIndexTest, testing::ValuesIn(kQueries));

TEST(SearchIndexReadTest, DamagedOrForeignIndexIsRefused) {
    const Bytes image = MakeImage(kPages);
    const Bytes whole = SearchIndexOfImage(BlockIndex(image));
    ASSERT_TRUE(SearchIndex::Read(whole));
    std::vector<std::pair<std::string, Bytes>> damaged;
    for (std::size_t at :
         {std::size_t(0), std::size_t(4), std::size_t(20), whole.size() / 2, whole.size() - 1}) {
        Bytes copy = whole;
        copy[at] = char(copy[at] ^ 0x41);
        damaged.emplace_back("byte " + std::to_string(at), copy);
    }
    damaged.emplace_back("cut short", whole.substr(0, whole.size() - 3));
    damaged.emplace_back("longer", whole + "x");
    damaged.emplace_back("empty", "");
    for (const auto &[what, bytes] : damaged)
        EXPECT_FALSE(SearchIndex::Read(bytes)) << what;
}

// The index a book carries is taken only when its block inflates to a
// whole index of the book's pages; a book without one, or with a damaged
// one or one of other pages, has none.
TEST(SearchIndexReadTest, BookIndexIsTakenOnlyWhole) {
    const Bytes pages = MakeImage(kPages);
    const Bytes whole = CompressBytes(SearchIndexOfImage(BlockIndex(pages)));
    Bytes flipped = whole;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x41);
    const struct {
        const char *what;
        Bytes block;
        bool taken;
    } cases[] = {
        {"none", "", false},
        {"whole", EncodeBlock(blocks::SearchIndex, whole), true},
        {"a byte changed", EncodeBlock(blocks::SearchIndex, flipped), false},
        {"cut short", EncodeBlock(blocks::SearchIndex, whole.substr(0, whole.size() / 2)), false},
        {"not an index", EncodeBlock(blocks::SearchIndex, CompressBytes("QVSI")), false},
        {"of other pages",
         EncodeBlock(blocks::SearchIndex,
                     CompressBytes(SearchIndexOfImage(BlockIndex(MakeImage({kPages[0]}))))),
         false},
    };
    for (const auto &c : cases) {
        const Bytes image = pages + c.block;
        const std::optional<SearchIndex> words = SearchIndex::OfBook(BlockIndex(image));
        EXPECT_EQ(words.has_value(), c.taken) << c.what;
        if (words) {
            EXPECT_EQ(words->pageCount(), SearchablePages(BlockIndex(image)).size());
        }
    }
    // A reader that closes stops the reading: the whole index is not taken.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(SearchIndex::OfBook(BlockIndex(pages + cases[1].block), &stop));
}

TEST(SearchIndexReadTest, IndexOfOtherPagesLeavesTheScan) {
    // The index of another book (one page fewer): the scan answers.
    Files fewer = kPages;
    fewer.pop_back();
    const std::optional<SearchIndex> other =
        SearchIndex::Read(SearchIndexOfImage(BlockIndex(MakeImage(fewer))));
    ASSERT_TRUE(other);
    Files changed = kPages;
    changed[0].second = "<title>Now</title>other words";
    const Bytes image = MakeImage(changed);
    SearchOptions options;
    options.wordIndex = &*other;
    const SearchQuery query("words");
    EXPECT_EQ(ParallelSearch(BlockIndex(image), query, options).hits,
              SerialSearch(image, query).hits);
    EXPECT_EQ(SerialSearch(image, query).hits.size(), 1u);
}

// Words are found eight bytes at a time: every byte value, at every offset
// from the last word and from the end of the text, starts, ends or joins a
// word exactly as IsWordByte says.
TEST(PageWordsTest, EveryByteSplitsAsTheRuleSays) {
    for (std::size_t offset = 0; offset < 9; ++offset) {
        PageText text;
        text.folded = "ab" + std::string(offset, '-');
        for (int c = 1; c < 0x100; ++c)
            text.folded += std::string(1 + c % 11, char(c)) + (c % 3 ? "x_9" : " ");
        text.folded += std::string(offset, 'q');
        std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> expected; // count, first
        for (std::size_t at = 0; at < text.folded.size();) {
            std::size_t end = at;
            while (end < text.folded.size() &&
                   IsWordByte(static_cast<unsigned char>(text.folded[end])))
                ++end;
            if (end == at) {
                ++at;
                continue;
            }
            auto found = expected.emplace(text.folded.substr(at, end - at),
                                          std::make_pair(0u, std::uint32_t(at)));
            ++found.first->second.first;
            at = end;
        }
        const PageWords page = WordsOfPage("P.HTM", text);
        std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> counted;
        for (const PageWords::Word &word : page.words)
            counted[std::string(page.text(word))] = {word.count, word.first};
        EXPECT_EQ(counted, expected) << "offset " << offset;
    }
}

} // namespace
} // namespace ebook::reader
