#include "platform/file_system.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <random>

namespace ebook::platform {

namespace fs = std::filesystem;

namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle) {
        close();
        handle_ = handle;
    }
    bool close() {
        const bool ok = !valid() || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

FileStatus Fail(FileStatus status, std::string &reason) {
    reason = LastSystemErrorText();
    return status;
}

} // namespace

std::string PathText(const fs::path &path) { return path.u8string(); }

FileStatus ReadWholeFile(const fs::path &path, std::string &bytes, std::string &reason) {
    // Others may read but not write while the file is read.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return Fail(FileStatus::CannotOpen, reason);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return Fail(FileStatus::CannotRead, reason);
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD got = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        if (!ReadFile(file.get(), &bytes[filled], chunk, &got, nullptr))
            return Fail(FileStatus::CannotRead, reason);
        if (got == 0)
            break; // shrank while we read
        filled += got;
    }
    bytes.resize(filled);
    return FileStatus::Ok;
}

FileStatus ReplaceFileContents(const fs::path &path, std::string_view bytes, std::string &reason) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return Fail(FileStatus::CannotWrite, reason);
    }
    std::random_device random;
    fs::path temp;
    Handle file(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temp = path.parent_path() /
               (L"." + path.filename().wstring() + L"." + std::to_wstring(random() % 1000000));
        // CREATE_NEW never opens a file someone else put there.
        file.reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!file.valid())
        return Fail(FileStatus::CannotCreate, reason);
    std::size_t written = 0;
    while (written < bytes.size()) {
        DWORD put = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        if (!WriteFile(file.get(), bytes.data() + written, chunk, &put, nullptr) || put == 0) {
            const FileStatus status = Fail(FileStatus::CannotWrite, reason);
            file.close();
            DeleteFileW(temp.c_str());
            return status;
        }
        written += put;
    }
    if (!file.close() ||
        !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const FileStatus status = Fail(FileStatus::CannotWrite, reason);
        DeleteFileW(temp.c_str());
        return status;
    }
    return FileStatus::Ok;
}

FolderStatus CreatePrivateFolder(const fs::path &folder, std::string &reason) {
    // The folder inherits the access rules of the user's own temporary folder.
    if (CreateDirectoryW(folder.c_str(), nullptr))
        return FolderStatus::Created;
    const DWORD code = GetLastError();
    reason = LastSystemErrorText();
    return code == ERROR_ALREADY_EXISTS ? FolderStatus::Exists : FolderStatus::Failed;
}

} // namespace ebook::platform
