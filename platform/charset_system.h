#pragma once
// The part of charset conversion that the system does; one implementation
// per platform (iconv, or the code pages of Windows).
#include <string>
#include <string_view>

namespace ebook::platform::detail {

// A charset the system converts, by its names on each platform.
struct SystemCharset {
    const char *canonical; // the web's name, e.g. "GBK"
    const char *iconvName; // e.g. "GB18030"
    unsigned codePage;     // Windows code page, e.g. 54936; 0 when none
};

// Appends `bytes` converted to UTF-8; bytes that do not decode become U+FFFD.
// False, with `out` unchanged, when the system cannot convert this charset.
bool SystemToUtf8(std::string_view bytes, const SystemCharset &charset, std::string &out);

} // namespace ebook::platform::detail
