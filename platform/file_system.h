#pragma once
// The file operations whose safe form differs between POSIX and Windows:
// whole-file reads, writes that replace a file in one step, and private
// folders. Paths are platform::Path; texts inside are UTF-8.
#include <cstdint>
#include "platform/path.h"
#include <string>
#include <string_view>

namespace ebook::platform {

// NotRegularFile: a device, FIFO, socket or anything else that is not a
// plain file, where a file's bytes were wanted.
enum class FileStatus { Ok, CannotOpen, CannotRead, CannotCreate, CannotWrite, NotRegularFile };

// A regular file open for reading. Opening never waits (a FIFO without a
// writer) and anything but a regular file is refused, so a named file can
// neither hang a read nor make it endless: reads stop at the size the file
// had when it was opened (a file that reports no size, as under /proc, is
// read to its end). On failure `reason` holds the system's text for it.
class RegularFileReader {
  public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    FileStatus Open(const Path &file, std::string &reason);
    // Size when opened; 0 for a file that reports none.
    std::uint64_t size() const { return size_; }
    // Fills up to `count` bytes into `buffer`; `got` is less only at the end.
    FileStatus Read(char *buffer, std::size_t count, std::size_t &got, std::string &reason);

  private:
    std::intptr_t handle_ = -1; // a descriptor or a HANDLE
    std::uint64_t size_ = 0;
    std::uint64_t done_ = 0;
};

// Reads the whole file into `bytes` through a RegularFileReader. On failure
// `reason` holds the system's text for it.
FileStatus ReadWholeFile(const Path &file, std::string &bytes, std::string &reason);

// The mode of the committed file (POSIX; on Windows it inherits the folder's
// access rules either way). Data keeps the mode of the file it replaces, and
// a new one gets the usual mode of new files; Program is that and runnable by
// everyone who may read it; Private is readable by the current user only.
enum class FileAccess { Data, Program, Private };

// Writes the bytes to a part file beside `file` and renames it over `file`
// (PartFile), so a failed write leaves the old file (or no file), never half
// a file. A link is followed.
FileStatus ReplaceFileContents(const Path &file, std::string_view bytes, std::string &reason,
                               FileAccess access = FileAccess::Data);

enum class FolderStatus { Created, Exists, Failed };
// Creates one folder that only the current user may open. An existing name
// is never taken over: the result is then Exists.
FolderStatus CreatePrivateFolder(const Path &folder, std::string &reason);
// Creates one folder unless a folder of that name is there; false with the
// system's reason when neither is so afterwards (a file of that name included).
bool CreateFolder(const Path &folder, std::string &reason);
// The system's folder for temporary files; empty, with the reason, when there
// is none.
Path TempFilesFolder(std::string &reason);

// Writes all of `bytes` to an open file (a descriptor, or a HANDLE on
// Windows), going on after partial writes. False on failure, with the
// system's error left for the caller (errno, or GetLastError on Windows); a
// write that takes nothing without an error counts as a full disk.
bool WriteWhole(std::intptr_t handle, std::string_view bytes);

// How a write of a new file ended: a full disk (or quota) is told apart,
// since it stops everything that would write more.
enum class WriteStatus { Ok, Failed, DiskFull };

// A new file written piece by piece, readable by the current user only.
// Create never opens an existing file and never follows a link; a file that
// was not closed successfully is removed.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    WriteStatus Create(const Path &file, std::string &reason);
    WriteStatus Write(std::string_view bytes, std::string &reason);
    // Keeps the file; on failure it is removed.
    WriteStatus Close(std::string &reason);

  private:
    void Discard();
    Path path_;
    std::intptr_t handle_ = -1; // descriptor, or HANDLE on Windows
};

// The path as UTF-8 text with its own separators (for messages and logs).
std::string PathText(const Path &path);

} // namespace ebook::platform
