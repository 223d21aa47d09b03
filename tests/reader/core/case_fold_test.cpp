#include "reader/core/case_fold.h"

#include "platform/ascii.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

struct FoldCase {
    const char *name;
    const char *text;
    const char *folded;
};

class CaseFoldTest : public testing::TestWithParam<FoldCase> {};

TEST_P(CaseFoldTest, FoldsLikeUnicode) {
    EXPECT_EQ(CaseFold(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFoldTest,
    testing::Values(FoldCase{"ascii", "Hello, WORLD 123 <TITLE>", "hello, world 123 <title>"},
                    FoldCase{"latin_1", "ÀÉÎÕÜ Ÿ Þ µ", "àéîõü ÿ þ μ"},
                    FoldCase{"latin_extended_pairs", "ĀĂĄ Ǆǅǆ ƁƊ", "āăą ǆǆǆ ɓɗ"},
                    FoldCase{"sharp_s_expands", "Straße STRASSE ẞ", "strasse strasse ss"},
                    FoldCase{"greek_with_final_sigma", "ΣΊΣΥΦΟΣ σίσυφος", "σίσυφοσ σίσυφοσ"},
                    FoldCase{"cyrillic", "ПРИВЕТ Ёж", "привет ёж"},
                    FoldCase{"armenian_and_georgian", "ԱԲ Ⴀ", "աբ ⴀ"},
                    FoldCase{"dotted_capital_i", "İ", "i\xCC\x87"},
                    FoldCase{"signs_that_are_letters", "K Å Ω", "k å ω"},
                    FoldCase{"ligatures_expand", "ﬃ ﬅ", "ffi st"},
                    FoldCase{"fullwidth", "ＡＢＣ", "ａｂｃ"},
                    FoldCase{"outside_the_basic_plane", "𐐀𐐁 𞤀", "𐐨𐐩 𞤢"},
                    FoldCase{"cjk_and_kana_unchanged", "中文搜索 カタカナ 한국어",
                             "中文搜索 カタカナ 한국어"},
                    FoldCase{"ill_formed_bytes", "A\xC3(\xFF", "a\xEF\xBF\xBD(\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<FoldCase> &info) { return info.param.name; });

// ASCII goes through eight bytes at a time: every byte, at every offset
// from the start of a run and next to non-ASCII text, folds on its own.
TEST(CaseFoldAsciiTest, EveryByteAtEveryOffset) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
        std::string text(offset, 'Q'), folded(offset, 'q');
        for (int c = 1; c < 0x80; ++c) {
            text += char(c);
            folded += platform::AsciiLower(char(c));
            if (c % 19 == 0) {
                text += "Ä";
                folded += "ä";
            }
        }
        EXPECT_EQ(CaseFold(text), folded) << "offset " << offset;
    }
}

// Folding twice changes nothing, for every code point: a run of the table
// that reached too far would fold some folded letter once more.
TEST(CaseFoldTableTest, FoldedTextIsItsOwnFold) {
    std::string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            platform::AppendUtf8(all, c);
    const std::string once = CaseFold(all);
    EXPECT_EQ(CaseFold(once), once);
    EXPECT_GT(once.size(), all.size()); // the expansions
}

} // namespace
} // namespace ebook::reader
