#pragma once
// Small text helpers of the compiler logic (case rules: platform/ascii.h).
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

// Not empty and every byte '0'..'9'.
inline bool IsNum(const std::string &text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace ebook::compiler
