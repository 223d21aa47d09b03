#include "platform/system_folders.h"

#include "platform/wide_text.h"

#include <windows.h>

namespace ebook::platform {

Path VolumeRootOf(const Path &file) {
    const std::wstring full = FullName(file);
    return full.empty() ? Path() : Path(full).root_path();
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
