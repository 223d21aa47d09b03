#include "platform/part_file.h"

#include "platform/fresh_number.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ebook::platform {

namespace fs = std::filesystem;

namespace {

// Everyone who may read the file may also run it.
mode_t Runnable(mode_t mode) {
    mode |= S_IXUSR;
    if (mode & S_IRGRP)
        mode |= S_IXGRP;
    if (mode & S_IROTH)
        mode |= S_IXOTH;
    return mode;
}

// The mode a new file gets here: 0666 less the umask, read from the part
// file itself rather than by umask(), which would change process-wide state.
mode_t NewFileMode(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? (info.st_mode & 07777) : 0644;
}

mode_t CommittedMode(const fs::path &target, int fd, FileAccess access) {
    if (access == FileAccess::Private)
        return 0600;
    struct stat existing {};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? (existing.st_mode & 07777)
                            : NewFileMode(fd);
    return access == FileAccess::Program ? Runnable(mode) : mode;
}

// Replace what a link points to, not the link itself.
fs::path Resolved(const fs::path &output) {
    std::error_code ec;
    if (fs::is_symlink(output, ec)) {
        const fs::path target = fs::canonical(output, ec);
        if (!ec)
            return target;
    }
    return output;
}

fs::path FolderOf(const fs::path &file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

bool ProcessIsGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

std::string PartFilePrefix(const Path &output) {
    return "." + output.filename().string() + ".part-";
}

void RemoveStalePartFiles(const Path &output) {
    const std::string prefix = PartFilePrefix(output);
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(output), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // ".NAME.part-PID-RANDOM": a part file of a process still running stays.
        char *rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        std::error_code sec;
        if (rest && *rest == '-' && ProcessIsGone(pid) && it->is_regular_file(sec))
            fs::remove(it->path(), sec);
    }
}

PartFile::PartFile(std::function<void(const Path &)> registered)
    : registered_(std::move(registered)) {}

PartFile::~PartFile() {
    Remove();
}

FileStatus PartFile::Create(const Path &output, std::string &reason) {
    Remove();
    target_ = Resolved(output);
    size_ = 0;
    RemoveStalePartFiles(target_);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        part_ = target_.parent_path() / (PartFilePrefix(target_) + std::to_string(::getpid()) +
                                         "-" + std::to_string(FreshNumber() % 1000000000u));
        // Exclusive: never someone else's file.
        fd = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        reason = std::strerror(errno);
        part_.clear();
        return FileStatus::CannotCreate;
    }
    handle_ = fd;
    if (registered_)
        registered_(part_);
    return FileStatus::Ok;
}

void PartFile::Remove() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    handle_ = -1;
    if (!part_.empty()) {
        ::unlink(part_.c_str());
        part_.clear();
        if (registered_)
            registered_({});
    }
}

FileStatus PartFile::Fail(std::string &reason) {
    reason = std::strerror(errno);
    Remove();
    return FileStatus::CannotWrite;
}

FileStatus PartFile::Write(std::string_view bytes, std::string &reason) {
    if (!WriteWhole(handle_, bytes))
        return Fail(reason);
    size_ += bytes.size();
    return FileStatus::Ok;
}

FileStatus PartFile::Commit(FileAccess access, std::string &reason) {
    const int fd = static_cast<int>(handle_);
    // Flushed before the rename, so a crash never leaves a renamed empty file.
    if (::fchmod(fd, CommittedMode(target_, fd, access)) != 0 || ::fsync(fd) != 0)
        return Fail(reason);
    handle_ = -1;
    if (::close(fd) != 0 || ::rename(part_.c_str(), target_.c_str()) != 0)
        return Fail(reason);
    part_.clear();
    if (registered_)
        registered_({});
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return FileStatus::Ok;
}

} // namespace ebook::platform
