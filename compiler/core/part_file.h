#pragma once
// The eBook under construction. It is written to a part file beside the
// output, flushed to the disk and renamed over the output only when complete,
// so a failed, cancelled or killed build, or a full disk, leaves the previous
// eBook as it was. Part files are named ".NAME.part-PID-RANDOM"; those of a
// build that was killed are removed by the next build of the same output.
#include "container/bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace ebook::compiler {

class PartFile {
  public:
    // Creates the part file (removing stale ones of dead builds first).
    // `registered` is told the part file's path, and an empty path once it
    // is gone, so that a signal watcher can remove it. Throws FileError with
    // the system's reason.
    explicit PartFile(const std::filesystem::path &output,
                      std::function<void(const std::filesystem::path &)> registered = {});
    // Without Commit the part file is removed.
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Throws FileError naming the output and the reason ("No space left on
    // device"); the part file is removed then.
    void Write(BytesView bytes);
    // Bytes written so far.
    std::uint64_t size() const { return size_; }
    // Flushes, makes the file runnable and renames it over the output.
    void Commit();

    const std::filesystem::path &path() const { return part_; }

  private:
    [[noreturn]] void Fail(const char *what);
    void Remove();

    std::filesystem::path target_;
    std::filesystem::path part_;
    std::function<void(const std::filesystem::path &)> registered_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// "." + output name + ".part-": the beginning of every part file's name.
std::string PartFilePrefix(const std::filesystem::path &output);

// Removes the part files beside `output` whose build process is gone.
void RemoveStalePartFiles(const std::filesystem::path &output);

} // namespace ebook::compiler
