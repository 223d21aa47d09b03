#include "platform/part_file.h"

#include "platform/fresh_number.h"
#include "platform/wide_text.h"

#include <windows.h>

#include <cstdlib>

namespace ebook::platform {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A number no process has makes OpenProcess fail with an invalid parameter;
// a process that has ended but is still held open has an exit code.
bool ProcessIsGone(unsigned long pid) {
    if (pid == 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

} // namespace

std::string PartFilePrefix(const Path &output) {
    return "." + output.filename().string() + ".part-";
}

void RemoveStalePartFiles(const Path &output) {
    const std::string prefix = PartFilePrefix(output);
    const Path folder = output.parent_path();
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileW(ExtendedName(folder / Utf8Path(prefix + "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = Narrow(found.cFileName);
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // ".NAME.part-PID-RANDOM": a part file of a process still running stays.
        char *rest = nullptr;
        const unsigned long pid = std::strtoul(name.c_str() + prefix.size(), &rest, 10);
        if (rest && *rest == '-' && ProcessIsGone(pid))
            DeleteFileW(ExtendedName(folder / Path(std::wstring(found.cFileName))).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

PartFile::PartFile(std::function<void(const Path &)> registered)
    : registered_(std::move(registered)) {}

PartFile::~PartFile() {
    Remove();
}

FileStatus PartFile::Create(const Path &output, std::string &reason) {
    Remove();
    target_ = output;
    size_ = 0;
    RemoveStalePartFiles(target_);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        part_ = target_.parent_path() /
                Utf8Path(PartFilePrefix(target_) + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(FreshNumber() % 1000000000u));
        // CREATE_NEW never opens a file someone else put there. Shared for
        // reading and writing, as a POSIX file is: the build patches the
        // reader's icon in the part file through a handle of its own. Never
        // for deleting, so another build's sweep of stale part files cannot
        // take it away.
        file = CreateFileW(ExtendedName(part_).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        reason = LastSystemErrorText();
        part_ = Path();
        return FileStatus::CannotCreate;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (registered_)
        registered_(part_);
    return FileStatus::Ok;
}

void PartFile::Remove() {
    if (handle_ != -1)
        CloseHandle(AsHandle(handle_));
    handle_ = -1;
    if (!part_.empty()) {
        DeleteFileW(ExtendedName(part_).c_str());
        part_ = Path();
        if (registered_)
            registered_(Path());
    }
}

FileStatus PartFile::Fail(std::string &reason) {
    reason = LastSystemErrorText();
    Remove();
    return FileStatus::CannotWrite;
}

FileStatus PartFile::Write(std::string_view bytes, std::string &reason) {
    if (!WriteWhole(handle_, bytes))
        return Fail(reason);
    size_ += bytes.size();
    return FileStatus::Ok;
}

// The access rules come from the folder, so FileAccess changes nothing here.
FileStatus PartFile::Commit(FileAccess, std::string &reason) {
    const HANDLE file = AsHandle(handle_);
    if (!FlushFileBuffers(file))
        return Fail(reason);
    handle_ = -1;
    if (!CloseHandle(file) ||
        !MoveFileExW(ExtendedName(part_).c_str(), ExtendedName(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(reason);
    part_ = Path();
    if (registered_)
        registered_(Path());
    return FileStatus::Ok;
}

} // namespace ebook::platform
