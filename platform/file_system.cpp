#include "platform/file_system.h"

#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ebook::platform {

namespace fs = std::filesystem;

namespace {

std::string Reason() { return std::strerror(errno); }

// Permission bits a new file gets: 0666 minus the umask. umask() itself would
// change process state that other threads may be reading.
mode_t NewFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

} // namespace

std::string PathText(const fs::path &path) { return path.string(); }

FileStatus ReadWholeFile(const fs::path &path, std::string &bytes, std::string &reason) {
    const auto fail = [&](FileStatus status) {
        reason = Reason();
        return status;
    };
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(FileStatus::CannotOpen);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(FileStatus::CannotRead);
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return fail(FileStatus::CannotRead);
    }

    bytes.clear();
    // The size is a hint only: files under /proc report 0, others may grow.
    std::size_t filled = 0;
    const std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 4096;
    bytes.reserve(expected);
    AdviseHugePages(&bytes[0], bytes.capacity());
    bytes.resize(expected);
    for (;;) {
        if (filled == bytes.size()) {
            // Usually the size was right: look for more in a small buffer
            // before doubling one as large as the file.
            char probe[4096];
            const ssize_t more = ::read(fd.get(), probe, sizeof probe);
            if (more < 0) {
                if (errno == EINTR)
                    continue;
                return fail(FileStatus::CannotRead);
            }
            if (more == 0)
                break;
            bytes.resize(std::max(bytes.size() * 2, filled + static_cast<std::size_t>(more)));
            std::memcpy(&bytes[filled], probe, static_cast<std::size_t>(more));
            filled += static_cast<std::size_t>(more);
            continue;
        }
        const ssize_t got = ::read(fd.get(), &bytes[filled], bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(FileStatus::CannotRead);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return FileStatus::Ok;
}

FileStatus ReplaceFileContents(const fs::path &file, std::string_view bytes, std::string &reason) {
    fs::path path = file;
    std::error_code ec;
    // Replace what a link points to, not the link itself.
    if (fs::is_symlink(path, ec)) {
        const fs::path target = fs::canonical(path, ec);
        if (!ec)
            path = target;
    }
    const auto fail = [&](FileStatus status) {
        reason = Reason();
        return status;
    };

    mode_t mode = NewFileMode();
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            errno = EISDIR;
            return fail(FileStatus::CannotWrite);
        }
        mode = existing.st_mode & 07777;
    }

    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    Descriptor fd(::mkstemp(&temp[0]));
    if (fd.get() < 0)
        return fail(FileStatus::CannotCreate);

    const auto failAndRemove = [&]() {
        const int saved = errno;
        ::close(fd.release());
        ::unlink(temp.c_str());
        errno = saved;
        return fail(FileStatus::CannotWrite);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return failAndRemove();
        }
        written += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd.get(), mode) != 0)
        return failAndRemove();
    if (::close(fd.release()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail(FileStatus::CannotWrite);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail(FileStatus::CannotWrite);
    }
    return FileStatus::Ok;
}

FolderStatus CreatePrivateFolder(const fs::path &folder, std::string &reason) {
    // mkdir fails on an existing name, so another program's folder is never reused.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);
        return FolderStatus::Created;
    }
    reason = Reason();
    return errno == EEXIST ? FolderStatus::Exists : FolderStatus::Failed;
}

namespace {
WriteStatus WriteFailure(int error, std::string &reason) {
    reason = std::strerror(error);
    const bool full = error == ENOSPC
#ifdef EDQUOT
                      || error == EDQUOT
#endif
        ;
    return full ? WriteStatus::DiskFull : WriteStatus::Failed;
}
} // namespace

NewFile::~NewFile() { Discard(); }

void NewFile::Discard() {
    if (handle_ < 0)
        return;
    ::close(static_cast<int>(handle_));
    handle_ = -1;
    ::unlink(path_.c_str());
}

WriteStatus NewFile::Create(const fs::path &file, std::string &reason) {
    Discard();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return WriteFailure(errno, reason);
    path_ = file;
    handle_ = fd;
    return WriteStatus::Ok;
}

WriteStatus NewFile::Write(std::string_view bytes, std::string &reason) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote =
            ::write(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const WriteStatus status = WriteFailure(wrote < 0 ? errno : ENOSPC, reason);
            Discard();
            return status;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return WriteStatus::Ok;
}

WriteStatus NewFile::Close(std::string &reason) {
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) == 0)
        return WriteStatus::Ok;
    const WriteStatus status = WriteFailure(errno, reason);
    ::unlink(path_.c_str());
    return status;
}

} // namespace ebook::platform
