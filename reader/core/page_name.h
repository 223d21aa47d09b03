#pragma once
// Page names of the reader's addresses. The web view escapes non-ASCII and
// reserved characters and passes query and fragment along, while blocks are
// stored by plain relative path.
#include <string>
#include <string_view>

namespace ebook::reader {

// The block name an address part below the site's root asks for: query and
// fragment dropped, then every percent escape decoded once (a malformed
// escape stays as it is). Folding is left to the block lookup.
std::string PageNameFromAddress(const std::string &pathAndQuery);

// Percent-decodes every valid "%XY" escape (only those of bytes above 0x7F
// when `nonAsciiOnly`); everything else is kept.
std::string PercentDecode(std::string_view text, bool nonAsciiOnly = false);
// Percent-decodes the escapes of bytes above 0x7F and of the ASCII
// characters in `asciiDecoded`; everything else is kept.
std::string PercentDecode(std::string_view text, std::string_view asciiDecoded);

} // namespace ebook::reader
