#pragma once
// Character references of HTML ("&amp;", "&eacute;", "&#20013;", "&#x4E2D;")
// turned into the characters a reader sees.
#include <string>
#include <string_view>

namespace ebook::reader {

// The UTF-8 text with its character references decoded as browsers decode
// them in text: every named reference of HTML (the longest name that
// matches; the old ones also without ";"), decimal and hexadecimal ones with
// or without ";" (0, surrogates and values past U+10FFFF as U+FFFD, 0x80-0x9F
// as their windows-1252 characters). Anything else stays as written.
std::string DecodeCharacterReferences(std::string_view text);

} // namespace ebook::reader
