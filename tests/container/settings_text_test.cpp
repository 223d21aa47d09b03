#include "container/data_flags.h"
#include "container/settings_text.h"

#include <gtest/gtest.h>

namespace ebook {
namespace {

TEST(SettingsWriter, SectionsInFirstWriteOrderKeysInWriteOrderCrLf) {
    SettingsText doc;
    doc.WriteString("cSettings", "DATA", "1111");
    doc.WriteBool("PFiles", "UseTOC", true);
    doc.WriteString("cSettings", "home", "index.htm");
    doc.WriteInteger("cEve", "width", -640);
    doc.WriteString("CSETTINGS", "Home", "intro.htm"); // same key: replaced in place
    EXPECT_EQ(doc.Text(), "[cSettings]\r\nDATA=1111\r\nhome=intro.htm\r\n\r\n"
                          "[PFiles]\r\nUseTOC=1\r\n\r\n"
                          "[cEve]\r\nwidth=-640\r\n\r\n");
    EXPECT_EQ(SettingsText().Text(), "");
}

struct ParseCase {
    const char *label;
    const char *text;
    const char *section;
    const char *key;
    const char *expected; // "<default>" when not found
};

class SettingsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParse, FindsWhatTheRulesSay) {
    const SettingsText doc = SettingsText::Parse(GetParam().text);
    EXPECT_EQ(doc.ReadString(GetParam().section, GetParam().key, "<default>"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsParse,
    ::testing::Values(
        ParseCase{"plain", "[cEve]\r\nwidth=800\r\n", "cEve", "width", "800"},
        ParseCase{"trimmed", "  \t[ cEve ] \r\n  width  =  800 \t\r\n", "cEve", "width", "800"},
        ParseCase{"case_of_names", "[CEVE]\r\nWIDTH=800\r\n", "cEve", "Width", "800"},
        ParseCase{"first_equals_splits", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
        ParseCase{"first_key_wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
        ParseCase{"first_section_wins", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k", "<default>"},
        ParseCase{"comment", "[s]\r\n;k=1\r\n", "s", ";k", "<default>"},
        ParseCase{"before_any_section", "k=1\r\n[s]\r\n", "s", "k", "<default>"},
        ParseCase{"line_without_equals", "[s]\r\nk\r\n", "s", "k", "<default>"},
        ParseCase{"empty_value", "[s]\r\nk=\r\n", "s", "k", ""},
        ParseCase{"missing_section", "[s]\r\nk=1\r\n", "t", "k", "<default>"},
        ParseCase{"lf_line_ends", "[s]\nk=1\nj=2\n", "s", "j", "2"},
        ParseCase{"utf8_value", "[search]\r\n1=\xE6\x90\x9C\xE7\xB4\xA2\r\n", "search", "1",
                  "\xE6\x90\x9C\xE7\xB4\xA2"}),
    [](const auto &info) { return std::string(info.param.label); });

struct IntegerCase {
    const char *text;
    long long expected; // 99 = the default
};

class SettingsInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SettingsInteger, DecimalOrHexElseDefault) {
    const SettingsText doc = SettingsText::Parse(std::string("[s]\r\nk=") + GetParam().text);
    EXPECT_EQ(doc.ReadInteger("s", "k", 99), GetParam().expected) << GetParam().text;
    EXPECT_EQ(doc.ReadBool("s", "k", true), GetParam().expected != 0) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsInteger,
                         ::testing::Values(IntegerCase{"640", 640}, IntegerCase{"-7", -7},
                                           IntegerCase{"0", 0}, IntegerCase{"$1F", 31},
                                           IntegerCase{"0x1f", 31}, IntegerCase{"0X1F", 31},
                                           IntegerCase{"", 99}, IntegerCase{"12px", 99},
                                           IntegerCase{"$", 99}, IntegerCase{"1.5", 99},
                                           IntegerCase{"99999999999999999999", 99}));

TEST(SettingsText, TextWithLineBreaksReadsBackAsItsFirstLine) {
    SettingsText doc;
    doc.WriteString("cInfo", "title", "Welcome\r\n[cTool]\nlogoURL=elsewhere");
    doc.WriteString("cTool", "logoURL", "http://x/");
    EXPECT_EQ(doc.Text(), "[cInfo]\r\ntitle=Welcome\r\n\r\n[cTool]\r\nlogoURL=http://x/\r\n\r\n");
    const SettingsText read = SettingsText::Parse(doc.Text());
    EXPECT_EQ(read.ReadString("cInfo", "title", ""), "Welcome");
    EXPECT_EQ(read.ReadString("cTool", "logoURL", ""), "http://x/");
}

TEST(SettingsText, MultilineRoundTripWithoutLeakingKeys) {
    SettingsText doc;
    doc.WriteMultiline("cEve", "start", "old\nold 2\nold 3\nold 4");
    doc.WriteMultiline("cEve", "start", "Welcome\r\nwidth=1\n[cInfo]\r\nbye");
    doc.WriteInteger("cEve", "width", 800);
    const SettingsText read = SettingsText::Parse(doc.Text());
    EXPECT_EQ(read.ReadMultiline("cEve", "start", ""), "Welcome\r\nwidth=1\r\n[cInfo]\r\nbye");
    EXPECT_EQ(read.ReadString("cEve", "start", ""), "Welcome");
    EXPECT_EQ(read.ReadInteger("cEve", "width", 0), 800);
    EXPECT_FALSE(read.HasSection("cInfo"));
    EXPECT_EQ(read.ReadMultiline("cEve", "missing", "def"), "def");
}

TEST(DataFlags, ShortStringsReadAsTheDefault) {
    const std::string data = "1011";
    EXPECT_EQ(DataFlag(data, 2, 'x'), '1');
    EXPECT_EQ(DataFlag(data, DataPos::ToolbarPosition, 'x'), 'x');
    EXPECT_TRUE(DataFlagIs(data, 0));
    EXPECT_FALSE(DataFlagIs(data, 1));
    EXPECT_FALSE(DataFlagIs(data, DataPos::FolderMode));
    EXPECT_FALSE(DataFlagIs("", 0, '\0'));
}

} // namespace
} // namespace ebook
