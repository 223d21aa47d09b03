// The charset a page is read in, found as browsers find it: the byte-order
// mark, an XML declaration or a meta tag of the head, else a guess.
#include "reader/core/page_charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ebook::reader {
namespace {

// "中文" in GBK and in UTF-8.
const std::string kZhongwenGbk = "\xD6\xD0\xCE\xC4";
const std::string kZhongwen = "\xE4\xB8\xAD\xE6\x96\x87";

struct DeclaredCase {
    const char *name;
    std::string page;
    const char *expected;
};

class DeclaredCharsetTest : public testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredCharsetTest, FindsTheDeclaration) {
    EXPECT_EQ(DeclaredCharset(GetParam().page), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredCharsetTest,
    testing::Values(
        DeclaredCase{"meta_charset", "<html><head><META Charset=\"GB2312\">", "GBK"},
        DeclaredCase{"meta_charset_unquoted", "<meta charset=utf-8>", "UTF-8"},
        DeclaredCase{"http_equiv",
                     "<meta http-equiv='Content-Type' content='text/html; charset=gbk'>", "GBK"},
        DeclaredCase{"http_equiv_after_content",
                     "<meta content=\"text/html;charset = big5\" HTTP-EQUIV=\"content-type\" />",
                     "Big5"},
        DeclaredCase{"content_without_http_equiv", "<meta content='text/html; charset=gbk'>", ""},
        DeclaredCase{"quoted_bracket_before_meta",
                     "<link title='a > <meta charset=big5>'><meta charset=gbk>", "GBK"},
        DeclaredCase{"comment_skipped", "<!-- <meta charset=big5> --><meta charset=gbk>", "GBK"},
        DeclaredCase{"after_body_ignored", "<head></head><body><meta charset=gbk>", ""},
        DeclaredCase{"unknown_label_then_known", "<meta charset=klingon><meta charset=gbk>", "GBK"},
        DeclaredCase{"utf16_meta_means_utf8", "<meta charset=utf-16>", "UTF-8"},
        DeclaredCase{"xml_declaration", "<?xml version=\"1.0\" encoding='GB2312'?><html>", "GBK"},
        DeclaredCase{"bom_wins", "\xEF\xBB\xBF<meta charset=gbk>", "UTF-8"},
        DeclaredCase{"utf16_bom", "\xFF\xFE<\0", "UTF-16LE"},
        DeclaredCase{"nothing", "<html><head><title>x</title></head>", ""},
        DeclaredCase{"cut_off_tag", "<meta charset=\"gbk", ""}),
    [](const testing::TestParamInfo<DeclaredCase> &info) { return info.param.name; });

TEST(DeclaredCharsetOfStartTest, EveryStartGivesThePagesAnswerOrNone) {
    // Declarations at the start and past the first KiB, among the traps of
    // the table above; a start may stop anywhere, a value or a tag cut.
    const std::string pad(1100, ' ');
    std::vector<std::string> pages;
    for (const std::string head :
         {"<meta charset=utf-8x><meta charset=gbk>",
          "<!-- <meta charset=big5> --><meta charset=gbk>",
          "<link title='a > <meta charset=big5>'><meta charset=\"utf-8\">",
          "<head></head><body><meta charset=gbk>", "<meta charset=\"gbk", "<title>x</title>"}) {
        pages.push_back(head + pad + "<meta charset=big5><body><p>text</p>");
        pages.push_back("<html>" + pad + head + "<body><p>text</p>");
    }
    pages.push_back("<?xml version=\"1.0\" encoding='GB2312'?>" + pad + "<meta charset=big5>");
    pages.push_back("\xEF\xBB\xBF<meta charset=gbk>" + pad);
    for (const std::string &page : pages)
        for (std::size_t size = 0; size <= page.size(); ++size) {
            const std::optional<std::string> start = DeclaredCharsetOfStart(page.substr(0, size));
            if (start)
                EXPECT_EQ(*start, DeclaredCharset(page)) << page.substr(0, size);
        }
    // A declaration and the body seen whole settle it, not before the first
    // KiB (an XML declaration may end there).
    const std::string page = "<meta charset=utf-8>" + pad + "<body>";
    EXPECT_EQ(DeclaredCharsetOfStart(page.substr(0, 1000)), std::nullopt);
    EXPECT_EQ(DeclaredCharsetOfStart(page.substr(0, 1030)), "UTF-8");
    EXPECT_EQ(DeclaredCharsetOfStart(pages[7]), "");
    EXPECT_EQ(DeclaredCharsetOfStart(pages[9]), std::nullopt) << "a value that never ends";
}

TEST(PageCharsetTest, DeclaredElseDetected) {
    EXPECT_EQ(PageCharset("<meta charset=big5>" + kZhongwenGbk, true), "Big5");
    EXPECT_EQ(PageCharset("<meta charset=big5>" + kZhongwenGbk, false), "GBK");
    EXPECT_EQ(PageCharset("<meta charset=klingon>caf\xE9", true), "windows-1252");
    EXPECT_EQ(PageCharset("\xFE\xFF\0a", false), "UTF-16BE");
}

TEST(PageTextToUtf8Test, DeclaredElseDetected) {
    const std::string body = "<p>" + kZhongwenGbk + "</p>";
    EXPECT_EQ(PageTextToUtf8("<meta charset=gb2312>" + body, true),
              "<meta charset=gb2312><p>" + kZhongwen + "</p>");
    EXPECT_EQ(PageTextToUtf8(body, true), "<p>" + kZhongwen + "</p>");
    // A declaration the bytes contradict is still obeyed, as by browsers.
    EXPECT_EQ(PageTextToUtf8("<meta charset=windows-1252>\xE9", true),
              "<meta charset=windows-1252>\xC3\xA9");
    // Plain text pages have no markup to declare anything.
    EXPECT_EQ(PageTextToUtf8("<meta charset=big5>" + kZhongwenGbk, false),
              "<meta charset=big5>" + kZhongwen);
}

} // namespace
} // namespace ebook::reader
