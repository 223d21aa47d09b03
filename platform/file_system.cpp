/*
 * POSIX implementations of reading regular files, making folders and writing new files.
 * RegularFileReader opens without blocking, keeps the file only if fstat shows a regular file, and
 * reads no further than the size recorded at that moment. ReadWholeFile drives it with one sized
 * read, or with chunks when no size is known. NewFile creates a file that must not exist yet,
 * writes through WriteWhole, and unlinks the file when a write or the close fails, or when it is
 * destroyed while still open. Failures report text from strerror or std::error_code.
 */
#include "platform/file_system.h"

#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ebook::platform {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run right after the failing call, before anything else can overwrite it.
std::string Reason() {
    return std::strerror(errno);
}

// Closes its descriptor on every early return of Open; release hands the descriptor over once the
// file has passed every check.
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

std::string PathText(const fs::path &path) {
    return path.string();
}

namespace {
// What a file is, for the reason given when it is not a regular file.
const char *KindOfFile(mode_t mode) {
    if (S_ISCHR(mode))
        return "a character device, not a regular file";
    if (S_ISBLK(mode))
        return "a block device, not a regular file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file";
    return "not a regular file";
}
} // namespace

RegularFileReader::~RegularFileReader() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

FileStatus RegularFileReader::Open(const fs::path &path, std::string &reason) {
    // Non-blocking: a FIFO would otherwise wait here for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        reason = Reason();
        return FileStatus::CannotOpen;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        reason = Reason();
        return FileStatus::CannotRead;
    }
    if (S_ISDIR(info.st_mode)) {
        // errno is set by hand so that the reason reads as the system's own text for a directory.
        errno = EISDIR;
        reason = Reason();
        return FileStatus::CannotRead;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = KindOfFile(info.st_mode);
        return FileStatus::NotRegularFile;
    }
    // Regular files ignore O_NONBLOCK; clear it all the same. It is the only
    // status flag the file was opened with, so no need to ask for the others.
    ::fcntl(fd.get(), F_SETFL, 0);
    // A size of 0 means unknown, so Read then reads to end of file instead of stopping at a
    // recorded size.
    size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    done_ = 0;
    handle_ = fd.release();
    return FileStatus::Ok;
}

FileStatus RegularFileReader::Read(char *buffer, std::size_t count, std::size_t &got,
                                   std::string &reason) {
    got = 0;
    // Example: a size of 10 with 8 bytes already read clamps a 4096-byte request to 2, so bytes
    // added after opening are never read.
    if (size_ > 0)
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - done_));
    while (got < count) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer + got, count - got);
        if (n < 0) {
            // An interrupted read is retried. End of file ends the loop with got below count, and
            // the result is still Ok.
            if (errno == EINTR)
                continue;
            reason = Reason();
            return FileStatus::CannotRead;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    done_ += got;
    return FileStatus::Ok;
}

FileStatus ReadWholeFile(const fs::path &path, std::string &bytes, std::string &reason) {
    RegularFileReader file;
    const FileStatus opened = file.Open(path, reason);
    if (opened != FileStatus::Ok)
        return opened;
    bytes.clear();
    std::size_t got = 0;
    if (file.size() > 0) {
        bytes.reserve(static_cast<std::size_t>(file.size()));
        AdviseHugePages(&bytes[0], bytes.capacity());
        bytes.resize(static_cast<std::size_t>(file.size()));
        const FileStatus read = file.Read(&bytes[0], bytes.size(), got, reason);
        // Trims the buffer when the file shrank after it was opened.
        bytes.resize(got);
        return read;
    }
    // No size reported (/proc): read to the end.
    char chunk[4096];
    // Read gives zero bytes only at end of file, which ends the loop.
    do {
        const FileStatus read = file.Read(chunk, sizeof chunk, got, reason);
        if (read != FileStatus::Ok)
            return read;
        bytes.append(chunk, got);
    } while (got != 0);
    return FileStatus::Ok;
}

// The chmod that follows a successful mkdir sets exactly 0700, since the umask may have cleared
// bits of mkdir's mode. EEXIST maps to Exists, and any other error to Failed.
FolderStatus CreatePrivateFolder(const fs::path &folder, std::string &reason) {
    // mkdir fails on an existing name, so another program's folder is never reused.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);
        return FolderStatus::Created;
    }
    reason = Reason();
    return errno == EEXIST ? FolderStatus::Exists : FolderStatus::Failed;
}

bool CreateFolder(const fs::path &folder, std::string &reason) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    // A folder that already exists leaves ec clear, so the result is then true.
    if (ec)
        reason = ec.message();
    return !ec;
}

fs::path TempFilesFolder(std::string &reason) {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec)
        reason = ec.message();
    return folder;
}

namespace {
// Takes the error number as an argument so that callers can capture errno before cleanup calls
// change it. EDQUOT is tested only where the system defines it.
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

NewFile::~NewFile() {
    Discard();
}

// Unlinks only a file that is still open, so a file that Close has released is kept. Setting
// handle_ to -1 makes a second call do nothing.
void NewFile::Discard() {
    if (handle_ < 0)
        return;
    ::close(static_cast<int>(handle_));
    handle_ = -1;
    ::unlink(path_.c_str());
}

WriteStatus NewFile::Create(const fs::path &file, std::string &reason) {
    // Any unfinished file from an earlier Create is removed first.
    Discard();
    // O_EXCL fails on an existing name and O_NOFOLLOW fails on a link. Mode 0600 keeps the file to
    // its owner, since the umask can only clear bits.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return WriteFailure(errno, reason);
    path_ = file;
    handle_ = fd;
    return WriteStatus::Ok;
}

bool WriteWhole(std::intptr_t handle, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote =
            ::write(static_cast<int>(handle), bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried without advancing.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0) // nothing written and no error: the disk took no more
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

WriteStatus NewFile::Write(std::string_view bytes, std::string &reason) {
    if (WriteWhole(handle_, bytes))
        return WriteStatus::Ok;
    // errno is read before Discard, whose close and unlink may change it.
    const WriteStatus status = WriteFailure(errno, reason);
    Discard();
    return status;
}

WriteStatus NewFile::Close(std::string &reason) {
    const int fd = static_cast<int>(handle_);
    // handle_ is cleared before close, so a failure here unlinks the file once and the
    // destructor's Discard then does nothing.
    handle_ = -1;
    if (::close(fd) == 0)
        return WriteStatus::Ok;
    const WriteStatus status = WriteFailure(errno, reason);
    ::unlink(path_.c_str());
    return status;
}

} // namespace ebook::platform
