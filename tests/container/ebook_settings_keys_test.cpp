#include "container/ebook_settings_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace ebook {
namespace {

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The parser compares names without regard to case and the first key of a
// name wins: two rows of one name would leave the second never read.
TEST(EbookKeys, NoTwoKeysShareANameAsTheParserComparesThem) {
    std::vector<std::string> names;
    for (const EbookKeyRow &row : kEbookKeys) {
        const int buttons = row.id == EbookKey::ButtonCaption ? 10 : 0;
        for (int n = buttons ? 1 : 0; n <= buttons; ++n)
            names.push_back(Folded(std::string(row.section) + "/" + KeyName(row.id, n)));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST(EbookKeys, ValuesTravelByTheirKind) {
    SettingsText ini;
    WriteKey(ini, EbookKey::About, "one\r\ntwo");
    WriteKey(ini, EbookKey::Title, "Guide\r\n[cTool]");
    WriteKey(ini, EbookKey::ButtonCaption, "Back", 1);
    WriteKey(ini, EbookKey::ButtonCaption, "Next", 10);
    WriteKey(ini, EbookKey::Width, "800");
    WriteKey(ini, EbookKey::Bookmark, "1");
    EXPECT_EQ(ini.Text(), "[cInfo]\r\nabout=one\r\nabout.2=two\r\ntitle=Guide\r\n\r\n"
                          "[cTool]\r\nBL1=Back\r\nBL10=Next\r\n\r\n"
                          "[cEve]\r\nwidth=800\r\nbookmark=1\r\n\r\n");

    const SettingsText read = SettingsText::Parse(ini.Text());
    EXPECT_EQ(ReadKeyText(read, EbookKey::About), "one\r\ntwo");
    EXPECT_EQ(ReadKeyText(read, EbookKey::Title), "Guide");
    EXPECT_EQ(ReadKeyText(read, EbookKey::ButtonCaption, 10), "Next");
    EXPECT_EQ(ReadKeyInteger(read, EbookKey::Width), 800);
    EXPECT_TRUE(ReadKeyFlag(read, EbookKey::Bookmark));
}

TEST(EbookKeys, MissingOrUnreadableKeysTakeTheReadersDefault) {
    const SettingsText read =
        SettingsText::Parse("[cEve]\r\nheight=tall\r\nbookmark=yes\r\n[cInfo]\r\n");
    EXPECT_EQ(ReadKeyText(read, EbookKey::Title), "QUIRVO eBook");
    EXPECT_EQ(ReadKeyText(read, EbookKey::ButtonCaption, 2), "");
    EXPECT_EQ(ReadKeyText(read, EbookKey::SearchCloseHint), "关闭");
    EXPECT_EQ(ReadKeyInteger(read, EbookKey::Width), 640);
    EXPECT_EQ(ReadKeyInteger(read, EbookKey::Height), 480);
    EXPECT_EQ(ReadKeyInteger(read, EbookKey::ButtonHeight), 45);
    EXPECT_FALSE(ReadKeyFlag(read, EbookKey::Bookmark));
}

// Every position has exactly one row: the compiler's string and the readers'
// defaults are made from them.
TEST(DataPositions, EachPositionHasOneRow) {
    std::vector<int> rows(kDataLength, 0);
    for (const DataPositionRow &row : kDataPositions)
        for (std::size_t pos = row.first; pos < row.first + row.count; ++pos)
            ++rows.at(pos);
    EXPECT_EQ(rows, std::vector<int>(kDataLength, 1));
    EXPECT_EQ(DataTemplate().size(), kDataLength);
}

// A short string, as older or damaged eBooks hold it: positions beyond it
// read as the window the reader was designed with.
TEST(DataPositions, ShortStringsReadAsTheDesignedWindow) {
    const std::string data = "1011";
    EXPECT_EQ(DataDigit(data, 2), '1');
    EXPECT_EQ(DataDigit(data, 5), '0');
    EXPECT_EQ(DataDigit(data, DataPos::Logo), '0');
    EXPECT_EQ(DataDigit(data, DataPos::BorderStyle), '2');
    EXPECT_EQ(DataDigit(data, DataPos::WindowState), '0');
    EXPECT_EQ(DataDigit(data, DataPos::MinimizeBox), '1');
    EXPECT_EQ(DataDigit(data, DataPos::SystemMenu), '1');
    EXPECT_EQ(DataDigit(data, DataPos::ToolbarPosition), '0');
}

} // namespace
} // namespace ebook
