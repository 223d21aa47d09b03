#pragma once
// Case rules for the ASCII letters only, the same in every locale: tag,
// attribute, command, charset and file-type names are ASCII by rule, and
// every other byte (UTF-8 included) stays as it is, so byte positions hold.
#include <cstddef>
#include <string>
#include <string_view>

namespace ebook::platform {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same rules for the UTF-16 units of Windows' wide texts: only the ASCII
// letters change, every other unit stays as it is.
constexpr bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

constexpr wchar_t AsciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = AsciiLower(c);
    return out;
}

inline std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = AsciiUpper(c);
    return out;
}

// The text without the blanks and control characters (bytes up to ' ') at
// both ends.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// <0, 0 or >0 as `a` sorts before, with or after `b` when ASCII letters are
// compared without case; other bytes in code point order.
constexpr int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

// True when `text` from `at` on begins with `start`, ASCII letters compared
// without case; false when `at` is past the end.
constexpr bool StartsWithIgnoringCase(std::string_view text, std::size_t at,
                                      std::string_view start) {
    return at <= text.size() && text.size() - at >= start.size() &&
           EqualsIgnoringCase(text.substr(at, start.size()), start);
}

} // namespace ebook::platform
