#pragma once
// Whole-file reads and writes. Relative paths are taken from the program's own
// folder (the working folder is never changed: that is process-wide state).
#include "container/bytes.h"
#include "platform/file_system.h"
#include "platform/part_file.h"
#include "platform/path.h"

#include <cstdint>
#include <functional>

namespace ebook {

// Throws FileError(CannotOpen/CannotRead) naming the file and the system's
// reason, FileError(NotRegularFile) for a device, FIFO, socket or folder.
// Reads no more than the size the file had when it was opened (a file that
// reports no size, as under /proc, is read to its end).
Bytes ReadFileBytes(const platform::Path &file);

// A regular file open for reading. Opening never waits (a FIFO without a
// writer), and anything but a regular file is refused, so outside input can
// neither hang a read nor make it endless: Read stops at the size the file
// had when it was opened. Throws FileError naming the file and the reason.
class RegularFile {
  public:
    explicit RegularFile(const platform::Path &file);

    // Size when opened; 0 for files that report none (/proc).
    std::uint64_t size() const { return reader_.size(); }
    // Fills up to `count` bytes; returns fewer only at the end.
    std::size_t Read(char *buffer, std::size_t count);

  private:
    platform::Path path_;
    platform::RegularFileReader reader_;
};

// Nothing happens for empty bytes (the file is neither created nor truncated).
// Writes to a temporary file beside the target, flushes it to the disk and
// renames it into place, so a failed write or a crash leaves the old file (or
// no file) behind, never half a file.
// Throws FileError(CannotWrite) naming the file.
void WriteBytesToFile(BytesView bytes, const platform::Path &file);

// A file that replaces `output` only once it is complete (platform::PartFile):
// a failed, cancelled or killed write leaves the previous file as it was.
// Every failure removes the part file and throws FileError(CannotWrite)
// naming the output and the system's reason.
class ReplacingFile {
  public:
    // `registered` is told the part file's path, and an empty path once it
    // is gone, so that a signal watcher can remove it.
    explicit ReplacingFile(const platform::Path &output,
                           std::function<void(const platform::Path &)> registered = {});

    void Write(BytesView bytes);
    // Bytes written so far.
    std::uint64_t size() const { return part_.size(); }
    // Flushes and renames the file over the output.
    void Commit(platform::FileAccess access);
    // The part file while it is written.
    const platform::Path &path() const { return part_.path(); }

  private:
    void Check(platform::FileStatus status, const std::string &reason) const;
    platform::PartFile part_;
};

// WriteBytesToFile to folder/fileName; an empty folder means the program's folder.
void WriteBytesInFolder(BytesView bytes, const platform::Path &fileName,
                        const platform::Path &folder);

// The program's own folder; relative paths of the helpers above start here.
platform::Path ProgramFolder();
// Resolves a relative path against ProgramFolder().
platform::Path FromProgramFolder(const platform::Path &file);

} // namespace ebook
