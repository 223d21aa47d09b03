#pragma once
// Character references of HTML ("&amp;", "&eacute;", "&#20013;", "&#x4E2D;")
// turned into the characters a reader sees.
#include <string>
#include <string_view>

namespace ebook::reader {

// Where the text stands: browsers read an old name without ";" that runs on
// into a letter, digit or "=" in an attribute value as written ("?a=1&copy=2"
// keeps "&copy"), in text as the name's character.
enum class ReferenceSite { Text, AttributeValue };

// The UTF-8 text with its character references decoded as browsers decode
// them: every named reference of HTML (the longest name that matches; the
// old ones also without ";", as `site` allows), decimal and hexadecimal ones
// with or without ";" (0, surrogates and values past U+10FFFF as U+FFFD,
// 0x80-0x9F as their windows-1252 characters). Anything else stays as
// written.
std::string DecodeCharacterReferences(std::string_view text,
                                      ReferenceSite site = ReferenceSite::Text);

} // namespace ebook::reader
