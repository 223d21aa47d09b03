#pragma once
// Fixture builders shared by the test programs: a private temporary folder,
// a site folder of pages, and an eBook assembled from a reader program plus
// compressed blocks.
#include "container/bytes.h"

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ebook::test {

// A fresh folder below the system's temporary folder, removed with all its
// contents when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path &name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

// Writes each file (name relative to `folder`, "/" separators, folders made
// as needed) with its content. Returns the folder.
std::filesystem::path WriteSite(const std::filesystem::path &folder,
                                const std::vector<std::pair<std::string, Bytes>> &files);

// Writes one file whole (folders made as needed).
void WriteFile(const std::filesystem::path &file, BytesView content);
// A 24-bit BMP file of `width` x `height` pixels, every byte of the pixels
// `fill` (so pictures of one size still differ).
Bytes BmpFile(int width, int height, char fill = '\x80');
// Reads one file whole; empty when it cannot be read.
Bytes ReadFile(const std::filesystem::path &file);
// The names in `folder` itself, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path &folder);
// The regular files anywhere below `folder`, relative to it, "/" separating.
std::set<std::string> FilesBelow(const std::filesystem::path &folder);

// The reader program followed by one compressed block per (name, payload)
// and the end block of a whole eBook.
Bytes AssembleEbook(const Bytes &readerProgram,
                    const std::vector<std::pair<std::string, Bytes>> &blocks);

// Some bytes that stand in for a reader program: they hold the start-marker
// text once, as a real reader's code does, but no block.
Bytes FakeReaderProgram();

// While alive, file permissions bind the calling thread even when it runs as
// root (the capabilities that override them are dropped from the thread's
// effective set), so "unreadable" means unreadable in tests run as root.
class HonourFilePermissions {
  public:
    HonourFilePermissions();
    ~HonourFilePermissions();
    HonourFilePermissions(const HonourFilePermissions &) = delete;
    HonourFilePermissions &operator=(const HonourFilePermissions &) = delete;

  private:
    unsigned saved_[2] = {};
    bool changed_ = false;
};

} // namespace ebook::test
