#pragma once
// An eBook image for the search tests: a reader program holding the marker
// text once, followed by a compressed block per file.
#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"

#include <string>
#include <utility>
#include <vector>

namespace ebook::reader {

inline Bytes MakeImage(const std::vector<std::pair<std::string, std::string>> &files) {
    Bytes image = "\x7f"
                  "ELF program text ";
    image += kStartMarker;
    image += " more program text\n";
    for (const auto &[name, content] : files)
        image += EncodeBlock(name, CompressBytes(content));
    return image;
}

} // namespace ebook::reader
