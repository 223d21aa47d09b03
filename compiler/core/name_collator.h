#pragma once
// The order in which names are shown and built: the file list, the block
// order of the eBook and the table of contents made from the file list.
#include <string>
#include <string_view>

namespace ebook::compiler {

// A collation of the author's language, supplied from outside the logic
// layer (the window's or the command line's). Implementations must be
// deterministic for a given language.
class NameCollator {
  public:
    virtual ~NameCollator() = default;
    // <0, 0, >0 as `a` sorts before, with or after `b`.
    virtual int Compare(std::string_view a, std::string_view b) const = 0;
};

// Total order of two names: the collator's (byte order after ASCII case
// folding without one), then the bytes, so that names the collation holds
// equal still come out in one fixed order and builds stay reproducible.
int CompareNames(const NameCollator *collator, std::string_view a, std::string_view b);

// The user's collation language as POSIX names it ("zh_CN.UTF-8"): LC_ALL,
// then LC_COLLATE, then LANG; "" when none is set. Both programs take their
// collation language from here.
std::string CollationLocaleFromEnvironment();

} // namespace ebook::compiler
