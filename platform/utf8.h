#pragma once
// UTF-8 reading and writing shared by the text helpers of every layer.
#include <string>
#include <string_view>

namespace ebook::platform {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends one code point (surrogates and values past U+10FFFF as U+FFFD).
void AppendUtf8(std::string &out, char32_t c);

// Reads the code point at `at` and moves `at` past it. An ill-formed sequence
// reads as one U+FFFD for its longest valid prefix (at least one byte), as
// browsers decode. `at` must be below text.size().
char32_t NextCodePoint(std::string_view text, std::size_t &at);

// True when the whole text is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced as NextCodePoint reads it.
std::string RepairUtf8(std::string_view text);

} // namespace ebook::platform
