#include "reader/core/reader_settings.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

// A DATA string with the window positions 28..32 set; everything else '0'.
std::string Data(const std::string &window) {
    return std::string(28, '0') + window + "0";
}

std::string Settings(const std::string &data, const std::string &extra = "") {
    return "[cSettings]\r\nDATA=" + data + "\r\nhome=index.htm\r\n\r\n" + extra;
}

TEST(ReaderSettings, MissingKeysTakeTheReaderDefaults) {
    const ReaderSettings s = ParseReaderSettings("");
    EXPECT_EQ(s.data, "");
    EXPECT_EQ(s.title, "QUIRVO eBook");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.buttonWidth, 48);
    EXPECT_EQ(s.buttonHeight, 45);
    EXPECT_EQ(s.captions[0], "");
    EXPECT_EQ(s.searchTexts[0], "搜索当前页面:");
    EXPECT_EQ(s.searchTexts[4], "关闭");
    EXPECT_FALSE(s.useToc);
    EXPECT_FALSE(s.useTocAuto);
    EXPECT_FALSE(s.bookmark);
}

TEST(ReaderSettings, ReadsKeysInAnyCaseAndKeepsFirstLineOfMessages) {
    const ReaderSettings s = ParseReaderSettings(
        "[cSettings]\r\nDATA=0\r\nHOME=a/b.htm\r\n\r\n[CEVE]\r\nstart=line one\r\nline two\r\n"
        "Width=800\r\nHEIGHT=$258\r\nbookmark=1\r\n\r\n[cTool]\r\nBL1=Back\r\nbl10=Contents\r\n"
        "buttonwidth=60\r\nbgColor=clRed\r\n\r\n[search]\r\n2=Find here\r\n\r\n"
        "[PFiles]\r\nUseTOC=1\r\nUseTOCauto=0\r\n");
    EXPECT_EQ(s.home, "a/b.htm");
    EXPECT_EQ(s.startMessage, "line one");
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_TRUE(s.bookmark);
    EXPECT_EQ(s.captions[0], "Back");
    EXPECT_EQ(s.captions[9], "Contents");
    EXPECT_EQ(s.buttonWidth, 60);
    EXPECT_EQ(s.bgColor, "clRed");
    EXPECT_EQ(s.searchTexts[1], "Find here");
    EXPECT_EQ(s.searchTexts[0], "搜索当前页面:");
    EXPECT_TRUE(s.useToc);
}

struct CaptionCase {
    const char *name;
    const char *info; // cInfo section body, nullptr for none
    const char *caption;
    const char *applicationTitle;
};

class Caption : public testing::TestWithParam<CaptionCase> {};

TEST_P(Caption, FollowsTheTrimmedTitle) {
    const CaptionCase &c = GetParam();
    std::string text = Settings(Data("20111"));
    if (c.info)
        text += std::string("[cInfo]\r\n") + c.info + "\r\n";
    const WindowDescription w = DescribeWindow(ParseReaderSettings(text));
    EXPECT_EQ(w.caption, c.caption);
    EXPECT_EQ(w.applicationTitle, c.applicationTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, Caption,
    testing::Values(CaptionCase{"NoTitleKey", nullptr, "QUIRVO eBook", "QUIRVO eBook"},
                    CaptionCase{"BlanksOnly", "title=   ", "电子书", ""},
                    CaptionCase{"Trimmed", "title=  My Book \t", "My Book", "My Book"},
                    CaptionCase{"Chinese", "title=我的书", "我的书", "我的书"}),
    [](const auto &info) { return std::string(info.param.name); });

struct WindowCase {
    const char *name;
    std::string data;
    BorderStyle border;
    StartState state;
    bool centred, minBox, maxBox, sysMenu;
};

class Window : public testing::TestWithParam<WindowCase> {};

TEST_P(Window, AppliesBorderStateAndButtons) {
    const WindowCase &c = GetParam();
    const WindowDescription w = DescribeWindow(ParseReaderSettings(Settings(c.data)));
    EXPECT_EQ(w.border, c.border);
    EXPECT_EQ(w.state, c.state);
    EXPECT_EQ(w.centred, c.centred);
    EXPECT_EQ(w.minimizeBox, c.minBox);
    EXPECT_EQ(w.maximizeBox, c.maxBox);
    EXPECT_EQ(w.systemMenu, c.sysMenu);
}

using B = BorderStyle;
using S = StartState;
INSTANTIATE_TEST_SUITE_P(
    Styles, Window,
    testing::Values(WindowCase{"NoBorderIgnoresTheRest", Data("02000"), B::None, S::Normal, true,
                               true, true, true},
                    WindowCase{"SingleMaximised", Data("12111"), B::Single, S::Maximized, false,
                               true, true, true},
                    WindowCase{"SizeableMinimisedNoBoxes", Data("21000"), B::Sizeable, S::Minimized,
                               false, false, false, false},
                    WindowCase{"SizeableCentredOnlyClose", Data("20001"), B::Sizeable, S::Normal,
                               true, false, false, true},
                    WindowCase{"ToolWindowIgnoresTheRest", Data("32000"), B::ToolWindow, S::Normal,
                               true, true, true, true},
                    WindowCase{"SizeableToolWindow", Data("41000"), B::SizeableToolWindow,
                               S::Normal, true, true, true, true},
                    // Short DATA: never read beyond it; the window stays as designed.
                    WindowCase{"ShortData", "1111", B::Sizeable, S::Normal, true, true, true, true},
                    // Single border cut after position 29: missing box positions add the box.
                    WindowCase{"CutAfterState", std::string(28, '0') + "10", B::Single, S::Normal,
                               true, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReaderSettings, FlagsOfAShortDataStringReadAsOff) {
    const ReaderSettings s = ParseReaderSettings(Settings("11"));
    EXPECT_TRUE(s.buttonShown(1));
    EXPECT_TRUE(s.buttonShown(2));
    EXPECT_FALSE(s.buttonShown(3));
    EXPECT_FALSE(s.buttonShown(11));
    EXPECT_FALSE(s.folderMode());
    EXPECT_FALSE(s.toolbarHidden());
    EXPECT_EQ(s.logoMode(), '0');
}

TEST(ReaderSettings, UnreadableOrAbsurdSizesGiveDefaults) {
    const ReaderSettings s = ParseReaderSettings(
        "[cEve]\r\nwidth=wide\r\nheight=99999999999\r\n\r\n[cTool]\r\nbuttonheight=-\r\n");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.buttonHeight, 45);
}

} // namespace
} // namespace ebook::reader
