#include "compiler/core/part_file.h"

#include "container/errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ebook::compiler {

namespace fs = std::filesystem;

namespace {

// Everyone who may read the eBook may also run it.
mode_t Runnable(mode_t mode) {
    mode |= S_IXUSR;
    if (mode & S_IRGRP)
        mode |= S_IXGRP;
    if (mode & S_IROTH)
        mode |= S_IXOTH;
    return mode;
}

// The mode a new file gets here: 0666 less the umask, read from a probe
// file rather than by umask(), which would change process-wide state.
mode_t NewFileMode(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? (info.st_mode & 07777) : 0644;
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

bool ProcessIsGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

std::string PartFilePrefix(const fs::path &output) {
    return "." + output.filename().string() + ".part-";
}

void RemoveStalePartFiles(const fs::path &output) {
    const std::string prefix = PartFilePrefix(output);
    std::error_code ec;
    const fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // ".NAME.part-PID-RANDOM": a part file of a build still running stays.
        char *rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        std::error_code sec;
        if (rest && *rest == '-' && ProcessIsGone(pid) && it->is_regular_file(sec))
            fs::remove(it->path(), sec);
    }
}

PartFile::PartFile(const fs::path &output, std::function<void(const fs::path &)> registered)
    : target_(Resolved(output)), registered_(std::move(registered)) {
    RemoveStalePartFiles(target_);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        part_ = target_.parent_path() / (PartFilePrefix(target_) + std::to_string(::getpid()) +
                                         "-" + std::to_string(random() % 1000000000u));
        // Exclusive: never someone else's file.
        fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int saved = errno;
        part_.clear();
        throw FileError(FileErrorKind::CannotWrite,
                        "cannot write file " + target_.string() + ": " + std::strerror(saved));
    }
    if (registered_)
        registered_(part_);
}

PartFile::~PartFile() {
    Remove();
}

void PartFile::Remove() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!part_.empty()) {
        ::unlink(part_.c_str());
        part_.clear();
        if (registered_)
            registered_({});
    }
}

void PartFile::Fail(const char *what) {
    const int saved = errno;
    Remove();
    throw FileError(FileErrorKind::CannotWrite,
                    std::string(what) + " " + target_.string() + ": " + std::strerror(saved));
}

void PartFile::Write(BytesView bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write file");
        }
        written += static_cast<std::size_t>(put);
    }
    size_ += written;
}

void PartFile::Commit() {
    // A replaced eBook keeps its mode; a new one gets the usual mode of new
    // files. Either way it can be run.
    struct stat existing {};
    const mode_t mode =
        ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode(fd_);
    if (::fchmod(fd_, Runnable(mode)) != 0 || ::fsync(fd_) != 0)
        Fail("cannot write file");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail("cannot write file");
    if (::rename(part_.c_str(), target_.c_str()) != 0)
        Fail("cannot write file");
    part_.clear();
    if (registered_)
        registered_({});
    // The rename itself reaches the disk with the folder.
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace ebook::compiler
