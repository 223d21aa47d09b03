// Folder operations of the Windows shell.
#include "platform/folder_operation.h"

#include "platform/ascii.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace ebook::platform {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The components as written; a leading separator counts as one.
std::vector<std::wstring> Components(const std::wstring &text) {
    std::vector<std::wstring> parts;
    if (!text.empty() && IsSeparator(text.front()))
        parts.emplace_back(L"\\");
    std::wstring part;
    for (wchar_t c : text) {
        if (!IsSeparator(c)) {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

DWORD AttributesOf(const Path &path) {
    return GetFileAttributesW(ExtendedName(path).c_str());
}

bool IsFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A read-only file or folder is removed too: the attribute is cleared first.
bool RemoveEntry(const std::wstring &name, DWORD attributes, BOOL(WINAPI *remove)(LPCWSTR)) {
    if (remove(name.c_str()))
        return true;
    if (!(attributes & FILE_ATTRIBUTE_READONLY) ||
        !SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)))
        return false;
    return remove(name.c_str());
}

// `folder` is an extended name ("\\?\..."), so that no depth is too deep.
// A link or junction is removed itself, never followed.
bool RemoveTree(const std::wstring &folder, DWORD attributes) {
    bool removed = true;
    WIN32_FIND_DATAW entry;
    const HANDLE find = (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                            ? INVALID_HANDLE_VALUE
                            : FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removed = RemoveTree(path, entry.dwFileAttributes) && removed;
            else
                removed = RemoveEntry(path, entry.dwFileAttributes, DeleteFileW) && removed;
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    return RemoveEntry(folder, attributes, RemoveDirectoryW) && removed;
}

// One SHFileOperationW call on one source; true when it did all it was asked.
bool ShellOperation(UINT function, const Path &source, const Path &destination,
                    FILEOP_FLAGS flags) {
    // Both are lists that end with an empty name.
    const std::wstring from = source.native() + L'\0';
    const std::wstring to = destination.native() + L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = function;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    operation.fFlags = flags | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

} // namespace

bool IsLexicallyInside(const Path &inner, const Path &outer) {
    const std::vector<std::wstring> a = Components(inner.native());
    const std::vector<std::wstring> b = Components(outer.native());
    return a.size() >= b.size() && std::equal(b.begin(), b.end(), a.begin());
}

bool ShellFileOperation(const std::string &operation, const Path &source, const Path &destination,
                        bool renameOnCollision, bool noConfirmation, bool simpleProgress,
                        bool silent) {
    const DWORD attributes = AttributesOf(source);
    if (source.empty() || !IsFolder(attributes))
        return false;
    const std::string op = AsciiUpper(operation);
    if (op == "DELETE")
        return RemoveTree(ExtendedName(source), attributes);
    if (destination.empty())
        return false;
    FILEOP_FLAGS flags = 0;
    if (renameOnCollision)
        flags |= FOF_RENAMEONCOLLISION;
    if (noConfirmation)
        flags |= FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
    if (simpleProgress)
        flags |= FOF_SIMPLEPROGRESS;
    if (silent)
        flags |= FOF_SILENT;
    if (op == "COPY")
        return ShellOperation(FO_COPY, source, destination, flags);
    if (op == "MOVE")
        return ShellOperation(FO_MOVE, source, destination, flags);
    if (op == "RENAME") {
        // A bare name stays in the source's folder.
        const Path target =
            destination.has_parent_path() ? destination : source.parent_path() / destination;
        return ShellOperation(FO_RENAME, source, target, flags);
    }
    return false;
}

bool DeleteFolder(const Path &folder) {
    return ShellFileOperation("DELETE", folder, {}, false, true, false, true);
}

} // namespace ebook::platform
