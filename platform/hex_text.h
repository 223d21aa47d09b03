#pragma once
// Numbers as upper-case hexadecimal digits, without printf: the Windows
// reader links no printf family (its number formatting weighs 30 KB there).
#include <cstdint>
#include <string>

namespace ebook::platform {

// The lowest `digits` hexadecimal digits of `value`, leading zeros kept.
inline std::string HexDigits(std::uint32_t value, int digits = 8) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int at = digits - 1; at >= 0 && value != 0; --at, value >>= 4)
        text[static_cast<std::size_t>(at)] = "0123456789ABCDEF"[value & 0xF];
    return text;
}

} // namespace ebook::platform
