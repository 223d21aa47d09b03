#include "reader/core/page_search.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"

#include "tests/reader/core/search_test_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace ebook::reader {
namespace {

const std::vector<std::pair<std::string, std::string>> kBook = {
    {"XSE1.QVOC", "[cInfo]\r\ntitle=needle\r\n"},
    {"INDEX.HTM", "<html><head><TITLE> Start Page </TITLE></head><body>Needle</body></html>"},
    {"STYLE.CSS", "body { needle: 1 }"},
    {"DOCS/README.TXT", "plain text with NEEDLE inside"},
    {"CN.HTML", "<title>\xE4\xB8\xAD\xE6\x96\x87</title>\xE6\x90\x9C\xE7\xB4\xA2 needle"},
    {"NOTITLE.HTM", "012345 caption here </title> needle"},
    {"ATTR.HTM", "<title>Attr</title><a href=\"needle.htm\">x</a>"},
    {"OTHER.HTM", "<title>Other</title>nothing to see"},
    {"PIC.PNG", "needle"},
    {"PAGE.HTMX", "needle"},
    // "中文页面" / "汉字搜索测试" in GBK, declared; "中文" / "搜索" in GBK, undeclared.
    {"GBK.HTM", "<meta charset=gb2312><title>\xD6\xD0\xCE\xC4\xD2\xB3\xC3\xE6</title>"
                "\xBA\xBA\xD7\xD6\xCB\xD1\xCB\xF7\xB2\xE2\xCA\xD4"},
    {"GBKBARE.HTM", "<title>\xD6\xD0\xCE\xC4</title><p>\xCB\xD1\xCB\xF7</p>"},
    {"ENT.HTM", "<title>Tom &amp; Jerry &#8212; &#20013;</title>Stra&szlig;e "
                "&Sigma;&Iota;&Sigma;&Upsilon;&Phi;&Omicron;&Sigma;"},
    {"LIT.TXT", "Tom &amp; Jerry STRASSE"},
};

// Results as listed: page and caption, in order.
using Listing = std::vector<std::pair<std::string, std::string>>;

Listing Hits(const std::vector<std::pair<const char *, const char *>> &rows) {
    return Listing(rows.begin(), rows.end());
}

Listing Listed(const std::vector<SearchHit> &hits) {
    Listing listing;
    for (const SearchHit &hit : hits)
        listing.emplace_back(hit.pageName, hit.caption);
    return listing;
}

struct QueryCase {
    const char *name;
    const char *input;
    Listing expected;
};

class AllPagesSearchTest : public testing::TestWithParam<QueryCase> {};

TEST_P(AllPagesSearchTest, SerialAndParallelAgree) {
    const QueryCase &c = GetParam();
    const Bytes image = MakeImage(kBook);
    const SearchQuery query(c.input);
    const SearchOutcome serial = SerialSearch(image, query);
    EXPECT_EQ(Listed(serial.hits), c.expected);
    EXPECT_TRUE(serial.error.empty());
    const BlockIndex index(image);
    for (unsigned threads : {1u, 2u, 5u}) {
        std::vector<SearchHit> streamed;
        SearchOptions options;
        options.threads = threads;
        options.onHit = [&](const SearchHit &hit) { streamed.push_back(hit); };
        const SearchOutcome parallel = ParallelSearch(index, query, options);
        EXPECT_EQ(Listed(parallel.hits), c.expected) << threads << " threads";
        RankHits(streamed);
        EXPECT_EQ(Listed(streamed), c.expected) << threads << " threads";
        EXPECT_FALSE(parallel.cancelled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AllPagesSearchTest,
    testing::Values(
        QueryCase{"mixed_case_query_any_case_page", "  nEeDlE ",
                  Hits({{"INDEX.HTM", "Start Page"},
                        {"CN.HTML", "\xE4\xB8\xAD\xE6\x96\x87"},
                        {"NOTITLE.HTM", "caption here"},
                        {"ATTR.HTM", "Attr"},
                        {"DOCS/README.TXT", "DOCS/README.TXT"}})},
        QueryCase{"chinese_in_any_charset", "搜索",
                  Hits({{"CN.HTML", "中文"}, {"GBK.HTM", "中文页面"}, {"GBKBARE.HTM", "中文"}})},
        QueryCase{"numeric_reference", "中",
                  Hits({{"CN.HTML", "中文"},
                        {"GBK.HTM", "中文页面"},
                        {"GBKBARE.HTM", "中文"},
                        {"ENT.HTM", "Tom & Jerry — 中"}})},
        QueryCase{"named_reference", "\"tom & JERRY\"", Hits({{"ENT.HTM", "Tom & Jerry — 中"}})},
        QueryCase{"words_apart", "tom & JERRY",
                  Hits({{"ENT.HTM", "Tom & Jerry — 中"}, {"LIT.TXT", "LIT.TXT"}})},
        QueryCase{"plain_text_keeps_references", "&AMP; jerry", Hits({{"LIT.TXT", "LIT.TXT"}})},
        QueryCase{"full_case_folding", "STRAßE",
                  Hits({{"ENT.HTM", "Tom & Jerry — 中"}, {"LIT.TXT", "LIT.TXT"}})},
        QueryCase{"greek_final_sigma", "σισυφος", Hits({{"ENT.HTM", "Tom & Jerry — 中"}})},
        QueryCase{"markup_is_searched", "<TITLE>other", Hits({{"OTHER.HTM", "Other"}})},
        QueryCase{"no_match", "absent", {}}, QueryCase{"blank_query_searches_nothing", "   ", {}}),
    [](const testing::TestParamInfo<QueryCase> &info) { return info.param.name; });

TEST(AllPagesSearchErrorTest, DamagedPageStopsTheSearchAfterEarlierHits) {
    Bytes image = MakeImage({{"A.HTM", "needle a"}, {"B.HTM", "needle b"}});
    image += EncodeBlock("BROKEN.HTM", "not a zlib stream");
    image += EncodeBlock("C.HTM", CompressBytes("needle c"));
    const SearchOutcome serial = SerialSearch(image, SearchQuery("needle"));
    EXPECT_EQ(Listed(serial.hits), Hits({{"A.HTM", "A.HTM"}, {"B.HTM", "B.HTM"}}));
    EXPECT_NE(serial.error.find("cannot decompress page block BROKEN.HTM"), std::string::npos)
        << serial.error;
    const BlockIndex index(image);
    for (unsigned threads : {1u, 3u}) {
        SearchOptions options;
        options.threads = threads;
        const SearchOutcome parallel = ParallelSearch(index, SearchQuery("needle"), options);
        EXPECT_EQ(parallel.hits, serial.hits);
        EXPECT_EQ(parallel.error, serial.error);
    }
}

// The answers of every way to search: the serial scan, the threaded one, and
// the threaded one keeping text (after the pane's warm-up, and without it).
std::vector<std::pair<std::string, SearchOutcome>> EveryWay(const Bytes &image, const char *text) {
    const SearchQuery query(text);
    const BlockIndex index(image);
    std::vector<std::pair<std::string, SearchOutcome>> outcomes;
    outcomes.emplace_back("serial", SerialSearch(image, query));
    SearchOptions options;
    options.threads = 2;
    outcomes.emplace_back("threaded", ParallelSearch(index, query, options));
    PageTextCache fresh(std::size_t(1) << 24), warmed(std::size_t(1) << 24);
    options.cache = &fresh;
    outcomes.emplace_back("keeping text", ParallelSearch(index, query, options));
    WarmPageTextCache(index, warmed);
    options.cache = &warmed;
    outcomes.emplace_back("after warm-up", ParallelSearch(index, query, options));
    outcomes.emplace_back("kept text", ParallelSearch(index, query, options));
    return outcomes;
}

// Pages declared UTF-8 are read piece by piece (64 KiB each) and may stop
// early; the others are read whole. Both give the whole page's answer.
class AllPagesSearchLargePagesTest : public testing::TestWithParam<const char *> {};

TEST_P(AllPagesSearchLargePagesTest, ReadingInPiecesGivesTheWholePagesAnswer) {
    const std::string head = GetParam();
    const std::string filler(100000, 'x');
    const std::string title = "<title>Big</title>";
    const std::size_t toEdge = 65536 - head.size() - title.size(); // to the first piece's end
    const Bytes image = MakeImage({
        // The match straddles the end of the first piece.
        {"EDGE.HTM", head + title + std::string(toEdge - 3, 'y') + "NeEdLe" + filler},
        // The opening mark comes only after the match: reading must go on.
        {"LATE.HTM", head + "ab</title>" + filler + "needle" + filler + "<TITLE>late</title>"},
        {"TAIL.TXT", (head.empty() ? "" : "\xEF\xBB\xBF") + filler + filler + "needle"},
        {"NONE.HTM", head + title + filler + "needl"},
        // A character cut by the first piece's end, a reference by the second's.
        {"CUT.HTM", head + title + std::string(toEdge - 1, 'y') + "中" +
                        std::string(65536 - 2 - 3, 'z') + "&eacute;needle"},
    });
    const std::pair<const char *, Listing> rows[] = {
        {"needle", Hits({{"EDGE.HTM", "Big"},
                         {"LATE.HTM", ""},
                         {"CUT.HTM", "Big"},
                         {"TAIL.TXT", "TAIL.TXT"}})},
        {"y中z", Hits({{"CUT.HTM", "Big"}})},
        {"zéneedle", Hits({{"CUT.HTM", "Big"}})},
    };
    for (const auto &[query, expected] : rows)
        for (const auto &[way, outcome] : EveryWay(image, query)) {
            EXPECT_EQ(Listed(outcome.hits), expected) << way << ", query " << query;
            EXPECT_EQ(outcome.error, "") << way;
        }
}

INSTANTIATE_TEST_SUITE_P(Declared, AllPagesSearchLargePagesTest,
                         testing::Values("", "<meta charset=utf-8>"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(*info.param ? "utf8_declared" : "undeclared");
                         });

TEST(AllPagesSearchDamageTest, DamageAfterTheAnswerIsNoErrorAnyWay) {
    // Letters that barely compress, so that half the payload still inflates
    // well past the first piece.
    std::string noise;
    std::uint32_t x = 12345;
    for (int i = 0; i < 300000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += char('a' + (x >> 16) % 26);
    }
    Bytes payload =
        CompressBytes("<meta charset=utf-8><title>Cut</title> needle " + noise + " late");
    payload.resize(payload.size() / 2);
    Bytes image = MakeImage({{"A.HTM", "needle"}});
    image += EncodeBlock("CUT.HTM", payload);
    image += EncodeBlock("B.HTM", CompressBytes("needle late"));
    for (const auto &[way, outcome] : EveryWay(image, "needle")) {
        EXPECT_EQ(Listed(outcome.hits),
                  Hits({{"A.HTM", "A.HTM"}, {"CUT.HTM", "Cut"}, {"B.HTM", "B.HTM"}}))
            << way;
        EXPECT_EQ(outcome.error, "") << way;
    }
    // Not settled before the damage: an error, whichever way.
    for (const auto &[way, outcome] : EveryWay(image, "late")) {
        EXPECT_TRUE(outcome.hits.empty()) << way;
        EXPECT_NE(outcome.error.find("cannot decompress page block CUT.HTM"), std::string::npos)
            << way << ": " << outcome.error;
    }
}

TEST(AllPagesSearchCacheTest, KeptTextGivesTheSameAnswers) {
    const Bytes image = MakeImage(kBook);
    const BlockIndex index(image);
    // Nothing kept, some pages kept, every page kept.
    for (std::size_t budget : {std::size_t(0), std::size_t(150), std::size_t(1) << 20}) {
        PageTextCache cache(budget);
        SearchOptions options;
        options.cache = &cache;
        WarmPageTextCache(index, cache); // as the pane does when it opens
        EXPECT_EQ(cache.usedBytes() > 0, budget > 0);
        for (const char *query : {"needle", "\xE6\x90\x9C", "<title>other", "strasse", "needle"})
            EXPECT_EQ(ParallelSearch(index, SearchQuery(query), options).hits,
                      SerialSearch(image, SearchQuery(query)).hits)
                << "budget " << budget << ", query " << query;
        EXPECT_LE(cache.usedBytes(), budget);
    }
}

TEST(AllPagesSearchCancelTest, RaisedFlagEndsTheSearch) {
    const Bytes image = MakeImage(kBook);
    const BlockIndex index(image);
    std::atomic<bool> cancel{true};
    SearchOptions options;
    options.cancel = &cancel;
    const SearchOutcome outcome = ParallelSearch(index, SearchQuery("needle"), options);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.hits.empty());
}

TEST(AllPagesSearchLimitTest, OnlyTheFirst64MiBOfAPageAreSearched) {
    // Zeros inflate a thousandfold: this block is about 64 KiB.
    const std::string page = std::string(kSearchedPageLimit - 14, '\0') + " near end; far beyond";
    const Bytes image = MakeImage({{"BIG.TXT", page}});
    EXPECT_EQ(Listed(SerialSearch(image, SearchQuery("near")).hits),
              Hits({{"BIG.TXT", "BIG.TXT"}}));
    EXPECT_TRUE(SerialSearch(image, SearchQuery("beyond")).hits.empty());
}

TEST(AllPagesSearchCancelTest, RaisedFlagStopsReadingAPage) {
    const Bytes payload = CompressBytes("<meta charset=utf-8>" + std::string(300000, 'x'));
    std::atomic<bool> stop{true};
    EXPECT_TRUE(ReadPageForQuery(payload, "A.HTM", {"x"}, &stop).stopped);
    stop = false;
    const PageReading read = ReadPageForQuery(payload, "A.HTM", {"x"}, &stop);
    EXPECT_FALSE(read.stopped);
    EXPECT_TRUE(read.found && read.complete);
}

TEST(AllPagesSearchTest, ProgramMarkerFollowedByANameIsNoPage) {
    // The reader's own marker constant happens to be followed by a page-like name.
    Bytes image = Bytes("prog ") + Bytes(kStartMarker) + "FAKE.HTM" + kBlockSeparator + "x";
    image += EncodeBlock("REAL.HTM", CompressBytes("needle"));
    const SearchOutcome serial = SerialSearch(image, SearchQuery("needle"));
    EXPECT_EQ(Listed(serial.hits), Hits({{"REAL.HTM", "REAL.HTM"}}));
    EXPECT_EQ(ParallelSearch(BlockIndex(image), SearchQuery("needle")).hits, serial.hits);
}

struct CaptionCase {
    const char *name;
    const char *content;
    const char *expected;
};

class PageCaptionTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(PageCaptionTest, FollowsTitleRules) {
    const CaptionCase &c = GetParam();
    EXPECT_EQ(PageCaption(c.content, "DIR/PAGE.HTM"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageCaptionTest,
    testing::Values(CaptionCase{"title_trimmed", "<Title>\r\n  My Page \t</tItle>", "My Page"},
                    CaptionCase{"no_title_gives_page_name", "<h1>x</h1>", "DIR/PAGE.HTM"},
                    CaptionCase{"close_without_open_from_seventh", "abcdefGHI </TITLE>", "GHI"},
                    CaptionCase{"close_within_first_six", "ab</title>xyz", ""},
                    CaptionCase{"first_pair_counts", "<title>A</title><title>B</title>", "A"},
                    CaptionCase{"close_before_open", "</title>.<title>x", ""},
                    CaptionCase{"empty_title", "<title></title>", ""}),
    [](const testing::TestParamInfo<CaptionCase> &info) { return info.param.name; });

struct QueryTermsCase {
    const char *name;
    const char *input;
    std::vector<std::string> terms;
};

class SearchQueryTest : public testing::TestWithParam<QueryTermsCase> {};

TEST_P(SearchQueryTest, FoldedAndCutIntoTerms) {
    EXPECT_EQ(SearchQuery(GetParam().input).terms(), GetParam().terms);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchQueryTest,
    testing::Values(
        QueryTermsCase{"words_trimmed_and_folded", "  HeLLo \t World\t", {"hello", "world"}},
        QueryTermsCase{"every_script", "ÄB Straße ΣΟΦΊΑ 中文", {"äb", "strasse", "σοφία", "中文"}},
        QueryTermsCase{"blank_is_empty", " \r\n ", {}},
        QueryTermsCase{
            "quotes_keep_a_phrase", "a \"Tom  &amp; Jerry\" b", {"a", "tom  &amp; jerry", "b"}},
        QueryTermsCase{"phrase_trimmed", "\" x y \"", {"x y"}},
        QueryTermsCase{"unclosed_quote_runs_to_the_end", "k \"x y", {"k", "x y"}},
        QueryTermsCase{"chinese_quotes", "“中文 页面”搜索", {"中文 页面", "搜索"}},
        QueryTermsCase{"empty_quotes_and_repeats", "\"\" a A \"a\"", {"a"}}),
    [](const testing::TestParamInfo<QueryTermsCase> &info) { return info.param.name; });

// Several words find the pages holding all of them, anywhere; a phrase only
// where it stands as written. Ranked: HTML pages first, then those whose
// title holds the words, then by how often they occur.
TEST(AllPagesSearchTermsTest, AllWordsPhrasesAndRanking) {
    const Bytes image = MakeImage({
        {"NOTES.TXT", "alpha beta alpha beta alpha beta"},
        {"ONCE.HTM", "<title>One</title> beta then alpha"},
        {"MANY.HTM", "<title>Many</title> alpha beta, alpha beta"},
        {"TITLED.HTM", "<title>Alpha and Beta</title> nothing more"},
        {"HALF.HTM", "<title>Half</title> alpha only"},
    });
    const std::pair<const char *, Listing> rows[] = {
        {"beta ALPHA", Hits({{"TITLED.HTM", "Alpha and Beta"},
                             {"MANY.HTM", "Many"},
                             {"ONCE.HTM", "One"},
                             {"NOTES.TXT", "NOTES.TXT"}})},
        {"\"alpha beta\"", Hits({{"MANY.HTM", "Many"}, {"NOTES.TXT", "NOTES.TXT"}})},
        {"\"beta then\" alpha", Hits({{"ONCE.HTM", "One"}})},
        {"alpha gamma", {}},
    };
    for (const auto &[query, expected] : rows)
        for (const auto &[way, outcome] : EveryWay(image, query))
            EXPECT_EQ(Listed(outcome.hits), expected) << way << ", query " << query;
}

TEST(AllPagesSearchTermsTest, HitsTellWhereAndHowOften) {
    const Bytes image = MakeImage({{"A.HTM", "<title>Beta</title>xx ALPHA beta alpha"}});
    const SearchOutcome outcome = SerialSearch(image, SearchQuery("alpha beta"));
    ASSERT_EQ(outcome.hits.size(), 1u);
    const SearchHit &hit = outcome.hits[0];
    EXPECT_EQ(hit.matches, 4u); // "beta" in the title counts: markup is text
    EXPECT_EQ(hit.firstMatch, std::string("<title>").size());
    EXPECT_FALSE(hit.titleMatch); // the title lacks "alpha"
    EXPECT_TRUE(hit.html);
    EXPECT_TRUE(SerialSearch(image, SearchQuery("BETA")).hits.at(0).titleMatch);
}

TEST(ReadPageTextTest, DecodedFoldedAndCaptioned) {
    // A windows-1252 page without a declaration; its title has a reference.
    const PageText page = ReadPageText("<TITLE>Caf\xE9 &amp; Cr\xCAPE</TITLE>CAF\xC9", "A.HTM");
    EXPECT_EQ(page.caption, "Café & CrÊPE");
    EXPECT_EQ(page.folded, "<title>café & crêpe</title>café");
    // A reference that spells markup inside the title does not end it.
    EXPECT_EQ(ReadPageText("<title>a &lt;/title&gt; b</title>", "B.HTM").caption, "a </title> b");
}

TEST(IsSearchablePageTest, ExactUpperCaseExtensions) {
    for (const char *name : {"A.HTM", "DIR.X/B.HTML", "C.TXT", ".HTM"})
        EXPECT_TRUE(IsSearchablePage(name)) << name;
    for (const char *name : {"A.htm", "B.HTMX", "C.QVOC", "HTM", "D.HTM/E", "F.CSS"})
        EXPECT_FALSE(IsSearchablePage(name)) << name;
}

} // namespace
} // namespace ebook::reader
