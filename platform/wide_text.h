#pragma once
// UTF-8 inside the program, UTF-16 at every Windows call (Windows only).
#include <string>
#include <string_view>

namespace ebook::platform {

// Invalid UTF-8 becomes U+FFFD; never throws.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's text for the calling thread's last error, without the final period.
std::string LastSystemErrorText();

} // namespace ebook::platform
