#include "platform/charset.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace ebook::platform {
namespace {

// "中文" and "搜索" in GBK and in UTF-8.
const std::string kZhongwenGbk = "\xD6\xD0\xCE\xC4";
const std::string kZhongwen = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kSousuoGbk = "\xCB\xD1\xCB\xF7";
const std::string kSousuo = "\xE6\x90\x9C\xE7\xB4\xA2";
const std::string kFffd = "\xEF\xBF\xBD";

TEST(CanonicalCharsetTest, WebLabelsAndUnknownOnes) {
    const std::pair<const char *, const char *> rows[] = {
        {"GB2312", "GBK"},
        {" gbk\t", "GBK"},
        {"x-gbk", "GBK"},
        {"GB18030", "gb18030"},
        {"utf8", "UTF-8"},
        {"UTF-8", "UTF-8"},
        {"ISO-8859-1", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"Shift_JIS", "Shift_JIS"},
        {"big5", "Big5"},
        {"utf-16", "UTF-16LE"},
        {"koi8-r", "KOI8-R"},
        {"nonsense", ""},
        {"", ""},
    };
    for (const auto &[label, canonical] : rows)
        EXPECT_EQ(CanonicalCharset(label), canonical) << label;
}

struct ConvertCase {
    const char *name;
    std::string bytes;
    const char *label;
    std::string expected;
};

class ToUtf8Test : public testing::TestWithParam<ConvertCase> {};

TEST_P(ToUtf8Test, DecodesAsBrowsersDo) {
    const ConvertCase &c = GetParam();
    EXPECT_EQ(ToUtf8(c.bytes, c.label), std::optional<std::string>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToUtf8Test,
    testing::Values(ConvertCase{"gbk", "a " + kZhongwenGbk + kSousuoGbk, "gb2312",
                                "a " + kZhongwen + kSousuo},
                    ConvertCase{"gbk_extension_area", "\x82\x83", "gbk", "\xE5\x80\x91"},
                    ConvertCase{"gbk_bad_byte_then_on", "\xD6\xD0\xFF" + kSousuoGbk, "gbk",
                                kZhongwen.substr(0, 3) + kFffd + kSousuo},
                    ConvertCase{"gbk_cut_at_end", kZhongwenGbk + "\xD6", "gbk", kZhongwen + kFffd},
                    ConvertCase{"windows_1252_marks", "\x80 caf\xE9 \x93q\x94 \x81", "iso-8859-1",
                                "\xE2\x82\xAC caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81"},
                    ConvertCase{"utf8_bom_dropped_bad_bytes_replaced",
                                "\xEF\xBB\xBFok\xC3(\xE4\xB8", "utf-8", "ok" + kFffd + "(" + kFffd},
                    ConvertCase{"utf16le_with_surrogate_pair",
                                std::string("\xFF\xFEh\0\x2D\x4E\x3D\xD8\x00\xDE", 10), "utf-16le",
                                "h" + kZhongwen.substr(0, 3) + "\xF0\x9F\x98\x80"},
                    ConvertCase{"utf16be_lone_surrogate", std::string("\0a\xD8\0\0b", 6),
                                "utf-16be", "a" + kFffd + "b"},
                    ConvertCase{"shift_jis", "\x83\x41", "sjis", "\xE3\x82\xA2"},
                    ConvertCase{"koi8_r", "\xF0\xD2\xC9", "koi8-r", "\xD0\x9F\xD1\x80\xD0\xB8"}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return info.param.name; });

TEST(ToUtf8Test, UnknownLabelGivesNothing) {
    EXPECT_EQ(ToUtf8("abc", "klingon"), std::nullopt);
}

TEST(DetectCharsetTest, Utf8ThenGbkThenWindows1252) {
    const std::pair<std::string, const char *> rows[] = {
        {"plain ascii", "UTF-8"},
        {"<p>" + kZhongwen + kSousuo + "</p>", "UTF-8"},
        {"<p>" + kZhongwenGbk + " " + kSousuoGbk + "</p>", "GBK"},
        {"<title>\xBA\xBA\xD7\xD6</title><p>\x82\x83 abc", "GBK"},
        // Accented letters beside ASCII ones pair up as GBK too; their trail
        // bytes are ASCII.
        {"caf\xE9 na\xEFve r\xE9sum\xE9 \xE9t\xE9", "windows-1252"},
        {"\xA9 2024, 10\xB0", "windows-1252"},
    };
    for (const auto &[bytes, expected] : rows)
        EXPECT_EQ(DetectCharset(bytes), expected) << bytes;
}

TEST(Utf8Test, WellFormedOnly) {
    for (const char *good : {"", "abc", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_TRUE(IsValidUtf8(good)) << good;
    for (const char *bad :
         {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80", "\xFF"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    // The longest valid prefix of a broken sequence is one replacement.
    EXPECT_EQ(RepairUtf8("a\xF0\x9F\x98z\xC0\xAF"), "a" + kFffd + "z" + kFffd + kFffd);
}

} // namespace
} // namespace ebook::platform
