#pragma once
// The table of contents as a plain tree, shared by the compiler's editor and
// the reader's pane (the window layers adapt it to their tree widgets).
#include "container/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ebook {

struct TocNode {
    Bytes text;             // caption as shown
    std::int32_t level = 0; // 0 top level; only "top level or child" matters
    std::int32_t imageIndex = 0;
    std::int32_t stateIndex = -1;
    std::int32_t selectedIndex = 0;
    std::optional<Bytes> data; // node data block; nullopt = no data
    std::vector<TocNode> children;
};

struct TocTree {
    std::vector<TocNode> roots;
};

// The 512-byte data block of a TOC entry: two length-prefixed texts of at most
// 255 bytes (longer texts are cut) at offsets 0 and 256.
struct TocNodeData {
    Bytes caption;
    Bytes page; // relative page path, "/" separators; empty = heading

    Bytes Pack() const;
    // Reads a block of any size without reading past it.
    static TocNodeData Unpack(BytesView block);
};
constexpr std::int32_t kTocNodeDataSize = 512;

} // namespace ebook
