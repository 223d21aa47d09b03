#pragma once
// What a command-line program needs of its console: its arguments as UTF-8,
// whether its messages go to a terminal, and UTF-8 text shown as such.
#include <string>
#include <vector>

namespace ebook::platform {

// The arguments after the program's name, in UTF-8. Windows hands `main` its
// arguments in the system's code page, which cannot hold every name: there
// they come from the UTF-16 command line instead.
std::vector<std::string> ProgramArguments(int argc, char **argv);

// Whether standard error is a terminal (a console window), not a file or pipe.
bool ErrorStreamIsTerminal();

// Makes the console show the UTF-8 the program writes (a Windows console
// takes its code page otherwise); nothing to do on POSIX.
void ShowUtf8OnConsole();

} // namespace ebook::platform
