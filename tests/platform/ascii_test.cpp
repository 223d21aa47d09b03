// ASCII case rules: letters only, every other byte (the neighbours of the
// letter ranges, UTF-8) as it is.
#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace ebook::platform {
namespace {

struct CaseRow {
    const char *name;
    std::string_view text, lower, upper;
};

class AsciiCase : public ::testing::TestWithParam<CaseRow> {};

TEST_P(AsciiCase, ChangesLettersOnly) {
    const CaseRow &row = GetParam();
    EXPECT_EQ(AsciiLower(row.text), row.lower);
    EXPECT_EQ(AsciiUpper(row.text), row.upper);
    EXPECT_TRUE(EqualsIgnoringCase(row.lower, row.upper));
    EXPECT_EQ(CompareIgnoringCase(row.text, row.upper), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AsciiCase,
    ::testing::Values(CaseRow{"Empty", "", "", ""}, CaseRow{"RangeEnds", "AZaz", "azaz", "AZAZ"},
                      // '@' '[' '`' '{' sit just outside the letter ranges.
                      CaseRow{"Neighbours", "@[`{", "@[`{", "@[`{"},
                      CaseRow{"DigitsAndMarks", "Page_1.HTM#Top", "page_1.htm#top",
                              "PAGE_1.HTM#TOP"},
                      // "ÄÉ" and "äé" keep their bytes; only the ASCII around them changes.
                      CaseRow{"Utf8StaysAsItIs", "x\xC3\x84\xC3\x89y\xC3\xA4",
                              "x\xC3\x84\xC3\x89y\xC3\xA4", "X\xC3\x84\xC3\x89Y\xC3\xA4"},
                      CaseRow{"HighBytes", "\xB6\xFF\x80", "\xB6\xFF\x80", "\xB6\xFF\x80"}),
    [](const ::testing::TestParamInfo<CaseRow> &info) { return info.param.name; });

struct CompareRow {
    const char *name;
    std::string_view a, b;
    int order; // -1, 0 or 1
};

class AsciiCompare : public ::testing::TestWithParam<CompareRow> {};

TEST_P(AsciiCompare, OrdersAsLowerCase) {
    const CompareRow &row = GetParam();
    EXPECT_EQ(CompareIgnoringCase(row.a, row.b), row.order);
    EXPECT_EQ(CompareIgnoringCase(row.b, row.a), -row.order);
    EXPECT_EQ(EqualsIgnoringCase(row.a, row.b), row.order == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AsciiCompare,
    ::testing::Values(CompareRow{"SameButCase", "CONIN$", "conin$", 0},
                      CompareRow{"Letters", "apple", "BANANA", -1},
                      // Compared as lower case: '_' (0x5F) sorts before 'a', though after 'A'.
                      CompareRow{"UnderscoreBeforeLetters", "_x", "Ax", -1},
                      CompareRow{"PrefixFirst", "Index", "index.htm", -1},
                      CompareRow{"Utf8AfterAscii", "z", "\xC3\xA4", -1},
                      CompareRow{"Utf8HasNoCase", "\xC3\x84", "\xC3\xA4", -1}),
    [](const ::testing::TestParamInfo<CompareRow> &info) { return info.param.name; });

TEST(AsciiStartsWith, ComparesFromThePlaceAndNeverReadsPastTheEnd) {
    EXPECT_TRUE(StartsWithIgnoringCase("<META charset=x>", 0, "<meta"));
    EXPECT_TRUE(StartsWithIgnoringCase("a<Body>", 1, "<body"));
    EXPECT_FALSE(StartsWithIgnoringCase("a<Bod", 1, "<body"));
    EXPECT_FALSE(StartsWithIgnoringCase("<meta", 6, ""));
    EXPECT_TRUE(StartsWithIgnoringCase("<meta", 5, ""));
    EXPECT_TRUE(IsAsciiLetter('z') && IsAsciiLetter('A'));
    EXPECT_FALSE(IsAsciiLetter('@') || IsAsciiLetter('[') || IsAsciiLetter('\xC3'));
}

TEST(AsciiTrim, DropsBlanksAndControlsAtBothEndsOnly) {
    EXPECT_EQ(TrimBlanks(" \t\r\n Title \x01"), "Title");
    EXPECT_EQ(TrimBlanks("a  b"), "a  b");
    EXPECT_EQ(TrimBlanks(" \x1F "), "");
    EXPECT_EQ(TrimBlanks(""), "");
    // Bytes above the space stay, UTF-8 (a no-break space's bytes) and DEL included.
    EXPECT_EQ(TrimBlanks("\xC2\xA0x\x7F"), "\xC2\xA0x\x7F");
}

// Windows' wide texts: only the ASCII letters have case; 'Ä' (U+00C4) and the
// full-width 'Ａ' (U+FF21) stay as they are.
TEST(AsciiWide, ChangesLettersOnly) {
    const std::wstring text = L"HTTP://Ebook/@[\u00C4\uFF21z";
    std::wstring lower;
    for (wchar_t c : text)
        lower += AsciiLower(c);
    EXPECT_EQ(lower, L"http://ebook/@[\u00C4\uFF21z");
    EXPECT_TRUE(IsAsciiLetter(L'a') && IsAsciiLetter(L'Z'));
    EXPECT_FALSE(IsAsciiLetter(L'@') || IsAsciiLetter(L'[') || IsAsciiLetter(L'\u00C4'));
}

} // namespace
} // namespace ebook::platform
