#include "reader/core/about_lines.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

struct AboutCase {
    const char *name;
    AboutInfo info;
    std::vector<std::string> lines;
};

class AboutLinesTest : public testing::TestWithParam<AboutCase> {};

TEST_P(AboutLinesTest, ListsTheValuesThatAreSetInOrder) {
    EXPECT_EQ(AboutLines(GetParam().info), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AboutLinesTest,
    testing::Values(AboutCase{"TitleOnly", {"书名", "", "", "", "", ""}, {"", "书名", ""}},
                    AboutCase{"AllSix",
                              {"T", "978-7", "作者", "http://w", "a@b.c", "free text"},
                              {"", "T", "", "978-7", "", "作者", "", "http://w", "", "a@b.c", "",
                               "free text", ""}},
                    AboutCase{"WebBeforeMail",
                              {"", "", "", "http://w", "a@b.c", ""},
                              {"", "http://w", "", "a@b.c", ""}},
                    AboutCase{"Nothing", {}, {""}}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ebook::reader
