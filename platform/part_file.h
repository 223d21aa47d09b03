#pragma once
// A file that replaces another in one step. It is written to a part file
// beside the output, flushed to the disk and renamed over the output only
// when complete, so a failed, cancelled or killed write, or a full disk,
// leaves the previous file as it was. Part files are named
// ".NAME.part-PID-RANDOM"; those of a process that was killed are removed by
// the next part file of the same output. Every replacement of a whole file
// goes through here.
#include "platform/file_system.h"
#include "platform/path.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ebook::platform {

class PartFile {
  public:
    // `registered` is told the part file's path once it exists, and an empty
    // path once it is gone, so that a signal watcher can remove it.
    explicit PartFile(std::function<void(const Path &)> registered = {});
    // Without Commit the part file is removed.
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Creates the part file for `output` (a link's target on POSIX), after
    // removing the stale ones of dead processes. CannotCreate with the
    // system's reason.
    FileStatus Create(const Path &output, std::string &reason);
    // CannotWrite with the system's reason ("No space left on device"); the
    // part file is removed then.
    FileStatus Write(std::string_view bytes, std::string &reason);
    // Bytes written so far.
    std::uint64_t size() const { return size_; }
    // Flushes, gives the file its mode and renames it over the output.
    // CannotWrite with the system's reason; the part file is removed then.
    FileStatus Commit(FileAccess access, std::string &reason);

    // The output the part file replaces (a link resolved).
    const Path &target() const { return target_; }
    // The part file; empty before Create and after Commit.
    const Path &path() const { return part_; }

  private:
    FileStatus Fail(std::string &reason);
    void Remove();

    std::function<void(const Path &)> registered_;
    Path target_;
    Path part_;
    std::intptr_t handle_ = -1; // a descriptor or a HANDLE
    std::uint64_t size_ = 0;
};

// "." + output name + ".part-": the beginning of every part file's name.
std::string PartFilePrefix(const Path &output);

// Removes the part files beside `output` whose process is gone.
void RemoveStalePartFiles(const Path &output);

} // namespace ebook::platform
