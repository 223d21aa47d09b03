#pragma once
// Names compared as the system's own lists sort them in the user's language.
// Windows only: on POSIX the programs take ICU's collation, as Qt does.
#ifdef _WIN32
#include <string_view>

namespace ebook::platform {

// <0, 0, >0 as UTF-8 `a` sorts before, with or after `b`; numbers inside
// names compare by value, punctuation counts as a character. Byte order when
// the system cannot compare them.
int CompareInUserLanguage(std::string_view a, std::string_view b);

} // namespace ebook::platform
#endif
