#pragma once
// Handing a file, program or address to the desktop.
#include <string>

namespace ebook::platform {

// Opens a file, program or address with the desktop's opener (xdg-open on
// Linux, the shell's "open" verb on Windows), detached; nothing for an empty
// target. The result is not checked.
void ShellOpen(const std::string &target);

} // namespace ebook::platform
