#include "platform/shell.h"

#include "platform/own_program.h"
#include "platform/wide_text.h"

#include <windows.h>
#include <shellapi.h>

namespace ebook::platform {

namespace fs = std::filesystem;

void ShellOpen(const std::string &target) {
    if (target.empty())
        return;
    // The owner is the active window of this program, if any.
    ShellExecuteW(GetActiveWindow(), L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOW);
}

fs::path VolumeRootOf(const fs::path &file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    if (ec)
        return {};
    return absolute.root_name() / absolute.root_directory();
}

fs::path SystemFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? fs::path(std::wstring(buffer, length)) : fs::path();
}

char WindowsDriveLetter() {
    const std::wstring folder = SystemFolder().wstring();
    return !folder.empty() && folder[0] < 0x80 ? static_cast<char>(folder[0]) : 'C';
}

} // namespace ebook::platform
