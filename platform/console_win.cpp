/*
 * Windows console support: arguments are split again from the UTF-16 command line and narrowed to
 * UTF-8, and console output is switched to the UTF-8 code page.
 */
#include "platform/console.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <shellapi.h>

namespace ebook::platform {

std::vector<std::string> ProgramArguments(int, char **) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // A failed split yields no arguments. Entry 0, the program name, is skipped below.
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool ErrorStreamIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void ShowUtf8OnConsole() {
    SetConsoleOutputCP(CP_UTF8);
}

} // namespace ebook::platform
