#include "container/colour_text.h"
#include "container/errors.h"

#include <gtest/gtest.h>

namespace ebook {
namespace {

struct NamedColour {
    const char *name;
    std::uint32_t value;
};

const NamedColour kTable[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
};

std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(ColourText, EveryIdentifierRoundTripsInAnyLetterCase) {
    for (const NamedColour &entry : kTable) {
        const auto value = static_cast<ColourValue>(entry.value);
        EXPECT_EQ(ColourToText(value), entry.name);
        EXPECT_EQ(TextToColour(entry.name), value) << entry.name;
        EXPECT_EQ(TextToColour(Lower(entry.name)), value) << entry.name;
    }
}

TEST(ColourText, OtherValuesAreDollarAndEightCapitalHexDigits) {
    EXPECT_EQ(ColourToText(0x0080FF), "$000080FF");
    EXPECT_EQ(ColourToText(static_cast<ColourValue>(0x8000001F)), "$8000001F");
    EXPECT_EQ(TextToColour("$000080FF"), 0x0080FF);
    EXPECT_EQ(TextToColour("$80000008"), kClWindowText);
    EXPECT_EQ(TextToColour("255"), 0xFF);
    EXPECT_EQ(TextToColour("-2147483633"), kClBtnFace);
}

TEST(ColourText, BadTextIsAConversionErrorNamingIt) {
    for (const char *text : {"clOrange", "", "$", "$100000000", "12px", "4294967296"}) {
        try {
            TextToColour(text);
            ADD_FAILURE() << text;
        } catch (const ConversionError &e) {
            EXPECT_EQ(std::string(e.what()), std::string("not a valid colour: \"") + text + "\"");
        }
    }
}

TEST(ColourText, RgbOfPlainAndSystemColours) {
    EXPECT_EQ(ColourToRgb(0x0080FF), 0xFF8000u);
    EXPECT_EQ(ColourToRgb(kClBtnFace), 0xD4D0C8u);
    EXPECT_EQ(ColourToRgb(kClWindowText), 0x000000u);
}

} // namespace
} // namespace ebook
