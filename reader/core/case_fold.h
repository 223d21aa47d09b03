#pragma once
// Letters without regard to case, in every script: full Unicode case folding
// ("Straße" and "STRASSE" both fold to "strasse", "ΣΊΣΥΦΟΣ" and "σίσυφος"
// alike). Characters without case, such as Chinese ones, stay as they are.
#include <string>
#include <string_view>

namespace ebook::reader {

// Appends the folded form of UTF-8 text; ill-formed bytes fold to U+FFFD.
void AppendCaseFolded(std::string_view utf8, std::string &out);
std::string CaseFold(std::string_view utf8);

} // namespace ebook::reader
