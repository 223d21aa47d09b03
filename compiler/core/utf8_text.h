#pragma once
// Small UTF-8 helpers of the link check.
#include <string>
#include <string_view>

namespace ebook::compiler {

// Appends the code point as UTF-8; NUL, surrogates and values past U+10FFFF
// become U+FFFD, as a browser reads them.
void AppendUtf8(std::string &out, unsigned long codePoint);

} // namespace ebook::compiler
