#include "platform/shell.h"

#include "platform/own_program.h"
#include "platform/wide_text.h"

#include <windows.h>
#include <shellapi.h>

namespace ebook::platform {

void ShellOpen(const std::string &target) {
    if (target.empty())
        return;
    // The owner is the active window of this program, if any.
    ShellExecuteW(GetActiveWindow(), L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOW);
}

Path VolumeRootOf(const Path &file) {
    const DWORD size = GetFullPathNameW(file.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring absolute(size, L'\0');
    const DWORD length = GetFullPathNameW(file.c_str(), size, &absolute[0], nullptr);
    if (length == 0 || length >= size)
        return {};
    absolute.resize(length);
    return Path(absolute).root_path();
}

Path SystemFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? Path(std::wstring(buffer, length)) : Path();
}

char WindowsDriveLetter() {
    const std::wstring folder = SystemFolder().wstring();
    return !folder.empty() && folder[0] < 0x80 ? static_cast<char>(folder[0]) : 'C';
}

} // namespace ebook::platform
