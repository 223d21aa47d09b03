#pragma once
// One file block of an eBook made straight from the file: the file is read
// and deflated in slices, so a block costs its compressed size in memory, not
// its file size. The bytes equal EncodeBlock(name, CompressBytes(file)).
#include "container/bytes.h"

#include <atomic>
#include <filesystem>
#include <vector>

namespace ebook::compiler {

struct FileBlock {
    std::vector<Bytes> pieces; // start marker and name, payload slices, end marker and name

    std::size_t size() const;
    Bytes Joined() const;
};

// Throws FileError naming the file and the reason when it cannot be opened or
// read or is not a regular file, and CompressionError when zlib fails. Reads
// no more than the file's size when opened.
// Gives up between slices, with std::runtime_error, once *keepGoing is false.
// With `content`, the file's first `contentLimit` bytes are kept there too,
// so that a page is read once for its block and its words.
FileBlock EncodeFileBlock(BytesView name, const std::filesystem::path &file,
                          const std::atomic<bool> *keepGoing = nullptr, Bytes *content = nullptr,
                          std::size_t contentLimit = 0);

} // namespace ebook::compiler
