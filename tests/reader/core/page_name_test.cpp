#include "reader/core/page_name.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

struct NameCase {
    const char *name;
    const char *address;
    const char *page;
};

class PageName : public testing::TestWithParam<NameCase> {};

TEST_P(PageName, DecodesAndDropsQueryAndFragment) {
    EXPECT_EQ(PageNameFromAddress(GetParam().address), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PageName,
    testing::Values(NameCase{"Plain", "docs/Intro.htm", "docs/Intro.htm"},
                    NameCase{"Space", "my%20page.htm", "my page.htm"},
                    NameCase{"Chinese", "%E7%9B%AE%E5%BD%95.htm", "目录.htm"},
                    NameCase{"LowerHexAndPlus", "a%2bb%2Fc.htm", "a+b/c.htm"},
                    NameCase{"Query", "search.html?q=word", "search.html"},
                    NameCase{"Fragment", "page.htm#part2", "page.htm"},
                    NameCase{"EscapedQuestionMarkIsPartOfTheName", "what%3F.htm?x=1", "what?.htm"},
                    NameCase{"DecodedOnce", "a%2520b.htm", "a%20b.htm"},
                    NameCase{"MalformedEscapesStay", "100%.htm%4", "100%.htm%4"},
                    NameCase{"BadHexStays", "x%zz.htm", "x%zz.htm"}, NameCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ebook::reader
