#include "container/colour_text.h"

#include "container/errors.h"
#include "container/settings_text.h"

#include "platform/ascii.h"
#include "platform/hex_text.h"

namespace ebook {

namespace {

struct NamedColour {
    ColourValue value;
    const char *name;
};

constexpr ColourValue System(int index) {
    return static_cast<ColourValue>(0x80000000u + static_cast<unsigned>(index));
}

const NamedColour kNamedColours[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {System(0), "clScrollBar"},
    {System(1), "clBackground"},
    {System(2), "clActiveCaption"},
    {System(3), "clInactiveCaption"},
    {System(4), "clMenu"},
    {System(5), "clWindow"},
    {System(6), "clWindowFrame"},
    {System(7), "clMenuText"},
    {System(8), "clWindowText"},
    {System(9), "clCaptionText"},
    {System(10), "clActiveBorder"},
    {System(11), "clInactiveBorder"},
    {System(12), "clAppWorkSpace"},
    {System(13), "clHighlight"},
    {System(14), "clHighlightText"},
    {System(15), "clBtnFace"},
    {System(16), "clBtnShadow"},
    {System(17), "clGrayText"},
    {System(18), "clBtnText"},
    {System(19), "clInactiveCaptionText"},
    {System(20), "clBtnHighlight"},
    {System(21), "cl3DDkShadow"},
    {System(22), "cl3DLight"},
    {System(23), "clInfoText"},
    {System(24), "clInfoBk"},
    {System(26), "clHotLight"},
    {System(27), "clGradientActiveCaption"},
    {System(28), "clGradientInactiveCaption"},
    {System(29), "clMenuHighlight"},
    {System(30), "clMenuBar"},
    {kClNone, "clNone"},
    {kClDefault, "clDefault"},
};

// The classic desktop scheme, as 0x00RRGGBB, by system colour index.
const std::uint32_t kClassicScheme[] = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8,
};

} // namespace

std::string ColourToText(ColourValue colour) {
    for (const NamedColour &named : kNamedColours) {
        if (named.value == colour)
            return named.name;
    }
    return "$" + platform::HexDigits(static_cast<std::uint32_t>(colour));
}

ColourValue TextToColour(const std::string &text) {
    for (const NamedColour &named : kNamedColours) {
        if (platform::EqualsIgnoringCase(text, named.name))
            return named.value;
    }
    long long value = 0;
    const bool hex =
        !text.empty() && (text[0] == '$' || text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0);
    // Hexadecimal texts cover all 32 bits ("$80000008"); decimal ones the signed range.
    const long long low = hex ? 0 : -0x80000000LL;
    const long long high = hex ? 0xFFFFFFFFLL : 0x7FFFFFFFLL;
    if (SettingsText::ParseInteger(text, value) && value >= low && value <= high)
        return static_cast<ColourValue>(static_cast<std::uint32_t>(value));
    throw ConversionError("not a valid colour: \"" + text + "\"");
}

std::uint32_t ColourToRgb(ColourValue colour) {
    const auto bits = static_cast<std::uint32_t>(colour);
    if (bits & 0x80000000u) {
        const std::uint32_t index = bits & 0xFFu;
        return index < sizeof kClassicScheme / sizeof kClassicScheme[0] ? kClassicScheme[index]
                                                                        : 0x000000;
    }
    if (colour == kClNone || colour == kClDefault)
        return kClassicScheme[5]; // the window background
    return ((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF);
}

} // namespace ebook
