#pragma once
// Small text helpers of the compiler logic. Case rules touch ASCII letters
// only, so UTF-8 texts keep their byte positions.
#include <string>

namespace ebook::compiler {

// Without leading and trailing blanks and control characters (bytes <= ' ').
inline std::string TrimBlanks(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string s) {
    for (char &c : s)
        c = AsciiLower(c);
    return s;
}
inline std::string AsciiUpper(std::string s) {
    for (char &c : s)
        c = AsciiUpper(c);
    return s;
}

// <0, 0, >0 comparing without regard to ASCII letter case; other bytes in
// code point order.
inline int CompareWithoutCase(const std::string &a, const std::string &b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace ebook::compiler
