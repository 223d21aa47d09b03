#pragma once
// Small text helpers of the compiler logic (case rules and trimming:
// platform/ascii.h).
#include <string>

namespace ebook::compiler {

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
