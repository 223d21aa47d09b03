#pragma once
// Colour values (0x00BBGGRR, or 0x80000000 + system colour index) and their
// text form: an identifier such as "clBtnFace" when there is one, else "$"
// followed by 8 capital hexadecimal digits.
#include <cstdint>
#include <string>

namespace ebook {

using ColourValue = std::int32_t;

constexpr ColourValue kClBtnFace = static_cast<ColourValue>(0x8000000F);
constexpr ColourValue kClWindowText = static_cast<ColourValue>(0x80000008);
constexpr ColourValue kClNone = 0x1FFFFFFF;
constexpr ColourValue kClDefault = 0x20000000;

std::string ColourToText(ColourValue colour);
// Accepts an identifier in any letter case, a decimal number, or "$" hex.
// Throws ConversionError naming the text otherwise.
ColourValue TextToColour(const std::string &text);
// Plain RGB for a value; system colours map to a fixed classic palette.
std::uint32_t ColourToRgb(ColourValue colour); // 0x00RRGGBB

} // namespace ebook
