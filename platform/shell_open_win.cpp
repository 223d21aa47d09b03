#include "platform/shell_open.h"

#include "platform/ascii.h"
#include "platform/own_program.h"
#include "platform/wide_text.h"

#include <windows.h>
#include <shellapi.h>

namespace ebook::platform {

namespace {

// "http:", "mailto:", ...: a scheme of two or more letters (one letter is a drive).
bool HasScheme(const std::wstring &target) {
    std::size_t letters = 0;
    while (letters < target.size() && IsAsciiLetter(target[letters]))
        ++letters;
    return letters >= 2 && letters < target.size() && target[letters] == L':';
}

} // namespace

void ShellOpen(const std::string &target) {
    if (target.empty())
        return;
    // A file that exists opens by its full name, with its own folder as the
    // working folder (a program started so finds the files beside it); any
    // other target (an address, a program on the search path) starts in the
    // current folder, which the reader sets to its own.
    std::wstring file = Widen(target);
    std::wstring folder;
    if (!HasScheme(file)) {
        const std::wstring full = FullName(Path(file));
        if (!full.empty() &&
            GetFileAttributesW(ExtendedName(Path(full)).c_str()) != INVALID_FILE_ATTRIBUTES) {
            file = full;
            folder = Path(full).parent_path().native();
        }
    }
    // The owner is the active window of this program, if any.
    ShellExecuteW(GetActiveWindow(), L"open", file.c_str(), nullptr,
                  folder.empty() ? nullptr : folder.c_str(), SW_SHOW);
}

} // namespace ebook::platform
