#include "platform/file_system.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace ebook::platform {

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
    // Hands the handle over without closing it.
    HANDLE release() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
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

std::string PathText(const Path &path) {
    return path.u8string();
}

bool CreateFolder(const Path &folder, std::string &reason) {
    const std::wstring name = ExtendedName(folder);
    if (CreateDirectoryW(name.c_str(), nullptr))
        return true;
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    SetLastError(code);
    reason = LastSystemErrorText();
    return false;
}

Path TempFilesFolder(std::string &reason) {
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH + 1) {
        reason = length == 0 ? LastSystemErrorText() : "the name is too long";
        return {};
    }
    std::wstring folder(buffer, length);
    // The long form: the variable may hold short names ("ADMINI~1"), and the
    // addresses of the pages below it must be the ones the browser reports.
    if (const DWORD size = GetLongPathNameW(folder.c_str(), nullptr, 0); size > 0) {
        std::wstring longer(size, L'\0');
        const DWORD made = GetLongPathNameW(folder.c_str(), &longer[0], size);
        if (made > 0 && made < size)
            folder = longer.substr(0, made);
    }
    // Without the final separator, as the folder is named elsewhere.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return Path(folder);
}

RegularFileReader::~RegularFileReader() {
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

FileStatus RegularFileReader::Open(const Path &path, std::string &reason) {
    // Others may read but not write while the file is read.
    Handle file(CreateFileW(ExtendedName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return Fail(FileStatus::CannotOpen, reason);
    // Devices, pipes and consoles are no files to read whole.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return FileStatus::NotRegularFile;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return Fail(FileStatus::CannotRead, reason);
    size_ = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    done_ = 0;
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
    return FileStatus::Ok;
}

FileStatus RegularFileReader::Read(char *buffer, std::size_t count, std::size_t &got,
                                   std::string &reason) {
    got = 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - done_));
    while (got < count) {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(count - got, 1u << 30));
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer + got, chunk, &n, nullptr))
            return Fail(FileStatus::CannotRead, reason);
        if (n == 0)
            break; // shrank while we read
        got += n;
    }
    done_ += got;
    return FileStatus::Ok;
}

FileStatus ReadWholeFile(const Path &path, std::string &bytes, std::string &reason) {
    RegularFileReader file;
    const FileStatus opened = file.Open(path, reason);
    if (opened != FileStatus::Ok)
        return opened;
    bytes.assign(static_cast<std::size_t>(file.size()), '\0');
    std::size_t got = 0;
    const FileStatus read = file.Read(bytes.data(), bytes.size(), got, reason);
    bytes.resize(got);
    return read;
}

FolderStatus CreatePrivateFolder(const Path &folder, std::string &reason) {
    // The folder inherits the access rules of the user's own temporary folder.
    if (CreateDirectoryW(ExtendedName(folder).c_str(), nullptr))
        return FolderStatus::Created;
    const DWORD code = GetLastError();
    reason = LastSystemErrorText();
    return code == ERROR_ALREADY_EXISTS ? FolderStatus::Exists : FolderStatus::Failed;
}

namespace {
WriteStatus WriteFailure(std::string &reason) {
    const DWORD code = GetLastError();
    reason = LastSystemErrorText();
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ? WriteStatus::DiskFull
                                                                     : WriteStatus::Failed;
}
HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}
} // namespace

NewFile::~NewFile() {
    Discard();
}

void NewFile::Discard() {
    if (handle_ == -1)
        return;
    CloseHandle(AsHandle(handle_));
    handle_ = -1;
    DeleteFileW(ExtendedName(path_).c_str());
}

// CREATE_NEW fails on any existing name, a link included; the file inherits
// the private folder's access list.
WriteStatus NewFile::Create(const Path &file, std::string &reason) {
    Discard();
    const HANDLE handle = CreateFileW(ExtendedName(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return WriteFailure(reason);
    path_ = file;
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return WriteStatus::Ok;
}

bool WriteWhole(std::intptr_t handle, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD wrote = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const BOOL ok = WriteFile(AsHandle(handle), bytes.data() + done, chunk, &wrote, nullptr);
        if (!ok || wrote == 0) {
            if (ok) // nothing written and no error: the disk took no more
                SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += wrote;
    }
    return true;
}

WriteStatus NewFile::Write(std::string_view bytes, std::string &reason) {
    if (WriteWhole(handle_, bytes))
        return WriteStatus::Ok;
    const WriteStatus status = WriteFailure(reason);
    Discard();
    return status;
}

WriteStatus NewFile::Close(std::string &reason) {
    const HANDLE handle = AsHandle(handle_);
    handle_ = -1;
    if (CloseHandle(handle))
        return WriteStatus::Ok;
    const WriteStatus status = WriteFailure(reason);
    DeleteFileW(ExtendedName(path_).c_str());
    return status;
}

} // namespace ebook::platform
