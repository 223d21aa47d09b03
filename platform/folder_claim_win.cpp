#include "platform/folder_claim.h"

#include "platform/folder_operation.h"
#include "platform/wide_text.h"

#include <windows.h>

namespace ebook::platform {

// The mark is a file held open without sharing it for writing or deletion:
// the handle goes with the process, however it ends.
bool FolderClaim::Claim(const Path &folder) {
    Release();
    const HANDLE mark =
        CreateFileW(ExtendedName(folder / kClaimMarkName).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark == INVALID_HANDLE_VALUE)
        return false;
    handle_ = reinterpret_cast<std::intptr_t>(mark);
    return true;
}

void FolderClaim::Release() {
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

int SweepAbandonedFolders(const Path &parent, std::string_view prefix) {
    const std::wstring wanted(prefix.begin(), prefix.end()); // ASCII
    const std::wstring base = ExtendedName(parent);
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((base + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        const std::wstring name = entry.cFileName;
        if (name.compare(0, wanted.size(), wanted) != 0 ||
            !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::wstring folder = base + L"\\" + name;
        // Opening the mark without sharing it fails while its owner holds it.
        const HANDLE mark =
            CreateFileW((folder + L"\\" + Widen(kClaimMarkName)).c_str(), GENERIC_READ, 0, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (mark == INVALID_HANDLE_VALUE)
            continue;
        CloseHandle(mark);
        if (DeleteFolder(Path(folder)))
            ++removed;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return removed;
}

} // namespace ebook::platform
