/*
 * POSIX console support: arguments are copied from argv without the program name, isatty tells
 * whether standard error is a terminal, and console output needs no setup.
 */
#include "platform/console.h"

#include <unistd.h>

namespace ebook::platform {

std::vector<std::string> ProgramArguments(int argc, char **argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool ErrorStreamIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

void ShowUtf8OnConsole() {}

} // namespace ebook::platform
