#pragma once
// An address as a page or style sheet wrote it, with the line it is on.
#include <string>
#include <vector>

namespace ebook::compiler {

struct FoundAddress {
    std::string address; // UTF-8, character references or CSS escapes decoded
    int line = 0;        // 1-based
};

using FoundAddresses = std::vector<FoundAddress>;

} // namespace ebook::compiler
