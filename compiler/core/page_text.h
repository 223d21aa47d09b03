#pragma once
// A page's text as UTF-8, decoded with the charset the page declares, the
// way the web view reads it: a byte-order mark first, then the charset of a
// <meta> in the first 1024 bytes. A page that declares none is read as UTF-8
// when it is well-formed UTF-8, else as windows-1252.
#include <string>

namespace ebook::compiler {

struct PageText {
    std::string text;    // UTF-8
    std::string charset; // what it was decoded from ("UTF-8", "GB18030", ...)
};

PageText DecodePage(std::string bytes);

// `bytes` in `charset` (a label as pages write it: "gb2312", "Shift_JIS",
// "latin1", ...) as UTF-8; malformed bytes become U+FFFD. An unknown label
// decodes as UTF-8.
std::string ToUtf8(const std::string &bytes, const std::string &charset);

} // namespace ebook::compiler
