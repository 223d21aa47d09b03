#pragma once
// A whole file mapped read-only into memory. Used for the running program's
// own file: the system refuses writes to a program while it runs, so the
// mapped bytes cannot change or shrink under the reader.
#include "platform/path.h"
#include <memory>
#include <string>
#include <string_view>

namespace ebook::platform {

class MappedFile {
  public:
    // Maps the file; nullptr with `error` set when it cannot be opened or mapped.
    static std::shared_ptr<const MappedFile> Map(const Path &file, std::string &error);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    std::string_view bytes() const { return {data_, size_}; }

  private:
    MappedFile(const char *data, std::size_t size) : data_(data), size_(size) {}
    const char *data_;
    std::size_t size_;
};

// Asks the system to back a large, not yet touched buffer with huge pages, so
// that filling it costs far fewer page faults. Does nothing when unsupported.
void AdviseHugePages(void *data, std::size_t size);

} // namespace ebook::platform
